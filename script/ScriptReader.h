#pragma once

#include "script/FileBuffer.h"
#include "script/FileFingerprint.h"
#include "script/ScriptLines.h"

#include <cstddef>
#include <string>
#include <string_view>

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

// Cuts one line into tokens at blanks and tabs and appends them to `tokens`.
void CutTokens(std::string_view line, ScriptLine& tokens);

// Reads a console script into `lines` (which the caller passes empty).
// Returns 0, or -1 on any failure; lines read before a refused line remain.
// With a `fingerprint`, a successful read of the bytes also takes the file's
// fingerprint.
int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint = nullptr);

}  // namespace kestrin
