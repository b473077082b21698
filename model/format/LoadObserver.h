#pragma once

#include "model/table/MaterialFileFormat.h"
#include "script/ScriptReader.h"

#include <cstddef>
#include <cstdint>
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
// that the plain load pays nothing for it. Every line the reader gives
// reaches it once, in file order, after the load applied it:
//   Start(reader)                      once the file is open (its bytes in reader.bytes())
//   Line(line, outcome, target, key)   one line, a view of the file's bytes
//                                      (`key` of a property line, without the prefix)
//   Lines(lines, count, outcome, target)
//                                      `count` lines taken at once, each ended
//                                      by CR LF: a whole cell, kept (`target`
//                                      of its first line) or MissingOwner
//   Failed(reader)                     when the reader failed part-way
//   kReadsInOrder                      whether a large settings file is read
//                                      line by line in order rather than in
//                                      blocks on several threads
//   kFirstPartPercent                  if in blocks, where the file is split,
//                                      in hundredths (SettingsBlockLoad.h)
// This one is told and keeps nothing: the plain load.
struct IgnoreLoadedLines {
    static constexpr bool kReadsInOrder = false;
    static constexpr std::uint32_t kFirstPartPercent = 40;
    void Start(const ScriptLineReader&) {}
    void Line(std::string_view, LineOutcome, const LineTarget&, std::string_view) {}
    void Lines(std::string_view, std::uint32_t, LineOutcome, const LineTarget&) {}
    void Failed(const ScriptLineReader&) {}
};

// The plain load, reading every line in order: what the block path must
// match, for the tests.
struct ReadLinesInOrder : IgnoreLoadedLines {
    static constexpr bool kReadsInOrder = true;
};

}  // namespace kestrin
