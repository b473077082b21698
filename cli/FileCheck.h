#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {

// One thing in the files that a save would drop or change, or that is
// ambiguous for the dialog.
struct Finding {
    const char* file;
    std::size_t line;           // counting from 1; 0 for the whole file
    std::string what;
    std::size_t droppedLines;   // lines of the file that a save drops
};

// Reads both files in `folder` with the script reader and
// interprets their lines as the loaders do. The findings come in file order:
// the define file's, then the settings file's, each by line.
std::vector<Finding> CheckFiles(const std::filesystem::path& folder);

// How many lines of the files a save would drop.
std::size_t CountDroppedLines(const std::vector<Finding>& findings);

// "FILE:LINE: what", or "FILE: what" for the whole file, and a line end.
std::string FormatFinding(const Finding& finding);

}  // namespace kestrin
