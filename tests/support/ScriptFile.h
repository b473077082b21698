#pragma once

// A console script read whole into lines of tokens that own their bytes:
// what the tests, fuzzers and benchmark compare the loaders with. The
// program reads with ScriptLineReader alone.

#include "script/FileFingerprint.h"
#include "script/ScriptReader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {

// The tokens of one non-blank line of a console script, in line order.
// A token is 1 to 499 bytes and may begin with a blank or tab (see
// CutTokens); the first token of a line never does.
using ScriptLine = std::vector<std::string>;

// One ScriptLine per non-blank line, in file order.
using ScriptLines = std::vector<ScriptLine>;

// Reads a console script into `lines` (which the caller passes empty).
// Returns 0, or -1 on any failure; lines read before a refused line remain.
inline int ReadScript(const ScriptSource& source, ScriptLines& lines)
{
    ScriptLineReader reader;
    if (reader.Open(source) != 0)
        return -1;
    TokenViews tokens;
    int read = 0;
    while ((read = reader.Next(tokens)) == 1)
        lines.emplace_back(tokens.begin(), tokens.end());
    // A file that cannot be read whole gives no lines at all.
    if (read < 0 && !reader.refusedLine())
        lines.clear();
    return read;
}

// The same on a file; with a `fingerprint`, a successful read also takes the file's fingerprint.
inline int ReadScriptFile(const std::filesystem::path& path, ScriptLines& lines, FileFingerprint* fingerprint = nullptr)
{
    return ReadScript(ScriptSource{path, fingerprint, nullptr}, lines);
}

}  // namespace kestrin
