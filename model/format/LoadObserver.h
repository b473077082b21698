#pragma once

#include "model/table/MaterialFileFormat.h"
#include "script/ScriptReader.h"

#include <cstddef>
#include <string_view>

namespace kestrin {

// Where a load put a line: the material's index in the table, the cell's in
// the material and the property's in its list; kNone where there is none
// (a dropped line, or the define file's lines for the cell).
struct LineTarget {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t material = kNone;
    std::size_t cell = kNone;
    std::size_t property = kNone;
};

// What the loaders tell an observer, a template parameter of theirs, so
// that the plain load pays nothing for it:
//   kLineNumbers                       whether the reader counts lines
//   kRecordsLines                      whether it keeps anything of Line:
//                                      then every line reaches it in order
//   Line(reader, outcome, target, key) once per line the reader gave, after
//                                      the load applied it (`key` of a
//                                      property line, without the prefix)
//   Failed(reader)                     when the reader failed part-way
// This one is told and keeps nothing: the plain load.
struct IgnoreLoadedLines {
    static constexpr ScriptLineReader::LineNumbers kLineNumbers = ScriptLineReader::LineNumbers::Off;
    static constexpr bool kRecordsLines = false;
    void Line(const ScriptLineReader&, LineOutcome, const LineTarget&, std::string_view) {}
    void Failed(const ScriptLineReader&) {}
};

}  // namespace kestrin
