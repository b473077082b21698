#pragma once

#include "script/Diagnostics.h"
#include "script/FileNameText.h"

#include <filesystem>

namespace kestrin {

// The model's line for a file that a save could not write, naming the file
// without its folders, into `report`.
inline void PrintWriteError(const std::filesystem::path& path, const DiagnosticReport& report = {})
{
    report.Print("ERROR! Unable to write to file: %s\n", FileNameText(path).c_str());
}

}  // namespace kestrin
