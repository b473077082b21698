#pragma once

#include "script/FileBuffer.h"
#include "script/FileFingerprint.h"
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
// zero byte (each of the last three prints one "ERROR!: ..." line). With a
// `fingerprint`, a successful read also takes the file's fingerprint.
int ReadWholeFile(const std::string& fileName, FileBuffer& buffer, FileFingerprint* fingerprint = nullptr);

// Finds the next non-blank line at or after scanPos. Sets lineStart to its
// first byte (or nullptr) and returns its length, or 0 when no line is left.
std::size_t NextLine(const unsigned char*& scanPos, const unsigned char* dataEnd,
                     const unsigned char*& lineStart);

// Tokens as views into the bytes of the line they were cut from.
using TokenViews = std::vector<std::string_view>;

// Cuts one line into tokens at blanks and tabs and appends them to `tokens`.
void CutTokens(std::string_view line, TokenViews& tokens);

// The one way from a loaded file to lines of tokens: walks the non-blank
// lines of `buffer` (after a byte-order mark), cutting each into tokens.
// Tokens and lines are views into the buffer, valid while it is unchanged.
class ScriptLineReader {
public:
    explicit ScriptLineReader(const FileBuffer& buffer);

    // 1 with the next line's tokens in `tokens`, 0 when no line is left, -1
    // after "ERROR! Line length > 500!" when the next line is too long.
    int Next(TokenViews& tokens);

    // The bytes of the line Next last gave.
    std::string_view line() const { return line_; }
    // That line's number in the file, counting from 1; CR LF, LF and a lone
    // CR each end a line.
    std::size_t LineNumber();

private:
    const unsigned char* scanPos_;
    const unsigned char* dataEnd_;
    std::string_view line_;
    // Line ends are counted only when a caller asks for a number.
    const unsigned char* countedTo_;
    std::size_t lineNumber_ = 1;
};

// Reads a console script into `lines` (which the caller passes empty).
// Returns 0, or -1 on any failure; lines read before a refused line remain.
// With a `fingerprint`, a successful read of the bytes also takes the file's
// fingerprint.
int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint = nullptr);

// The tokens from `first` on joined with one blank between each two, as
// JoinTokens gives them. Tokens cut from one line lie one separator apart, so
// the joined text is the line's own bytes unless a separator was a tab; then
// it is built in `scratch`.
std::string_view JoinedTokens(const TokenViews& tokens, std::size_t first, std::string& scratch);

}  // namespace kestrin
