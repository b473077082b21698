#pragma once

#include "script/ScriptReader.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {

// One thing in the files that a load followed by a save would drop, change,
// move or add, or that is ambiguous for the dialog.
struct Finding {
    const char* file;
    std::size_t line;           // counting from 1; 0 for the whole file
    std::string what;
    std::size_t droppedLines;   // lines of the file that a save drops
};

// Loads both files in `folder` with the loaders, and compares what the
// writers write for them, as they write it, with each file as loaded (see
// SaveComparison): a run of lines that a save writes again as it stands and
// where it stood is equal without reading it. No findings means that a save writes both files back byte for byte and
// that nothing in them is ambiguous. The findings come in file order: the
// define file's, then the settings file's, each by line, what concerns a
// whole file after its lines.
std::vector<Finding> CheckFiles(const std::filesystem::path& folder);
// The same on two sources that stand for the files (see ScriptSource).
std::vector<Finding> CheckFiles(const ScriptSource& define, const ScriptSource& settings);

// How many lines of the files a save would drop.
std::size_t CountDroppedLines(const std::vector<Finding>& findings);

// "FILE:LINE: what", or "FILE: what" for the whole file, and a line end.
std::string FormatFinding(const Finding& finding);

}  // namespace kestrin
