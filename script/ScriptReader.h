#pragma once

#include "script/FileBuffer.h"
#include "script/ScriptLines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The longest line the reader accepts is one byte shorter than this.
inline constexpr std::size_t kLineLengthLimit = 500;

// Loads the whole file into `buffer`. Returns 0, or -1 when the file cannot
// be opened (silently), is shorter than 8 bytes, cannot be read, or holds a
// zero byte (each of the last three prints one "ERROR!: ..." line).
int ReadWholeFile(const std::string& fileName, FileBuffer& buffer);

// Finds the next non-blank line at or after scanPos. Sets lineStart to its
// first byte (or nullptr) and returns its length, or 0 when no line is left.
std::size_t NextLine(const unsigned char*& scanPos, const unsigned char* dataEnd,
                     const unsigned char*& lineStart);

// Cuts one line into tokens at blanks and tabs and appends them to `tokens`.
void CutTokens(std::string_view line, ScriptLine& tokens);

// Reads a console script into `lines` (which the caller passes empty).
// Returns 0, or -1 on any failure; lines read before a refused line remain.
int ReadScriptFile(const std::string& fileName, ScriptLines& lines);

// The loaders' road to the same lines without copying them. Reads the file
// into `buffer` and checks every line's length before any line is used:
// 0 when ReadScriptFile would succeed on this file, otherwise -1 after the
// same message ReadScriptFile prints.
int ReadCheckedScriptFile(const std::string& fileName, FileBuffer& buffer);

// Walks the lines of a buffer that ReadCheckedScriptFile accepted, in file
// order, yielding each line's tokens as views into the buffer.
class ScriptLineCursor {
public:
    explicit ScriptLineCursor(const FileBuffer& buffer);

    // Cuts the next non-blank line into `tokens` (emptied first), as
    // NextLine and CutTokens would; false when no line is left.
    bool Next(std::vector<std::string_view>& tokens);

private:
    const unsigned char* scanPos_;
    const unsigned char* dataEnd_;
};

// The tokens from `first` on joined with one blank between each two, as
// JoinTokens gives them. Tokens cut from one line lie one separator apart, so
// the joined text is the line's own bytes unless a separator was a tab; then
// it is built in `scratch`.
std::string_view JoinedTokens(const std::vector<std::string_view>& tokens, std::size_t first, std::string& scratch);

}  // namespace kestrin
