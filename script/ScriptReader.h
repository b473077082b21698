#pragma once

#include "script/FileBuffer.h"
#include "script/FileFingerprint.h"
#include "script/ScriptLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// Cuts one line into tokens at blanks and tabs and appends them to `tokens`.
void CutTokens(std::string_view line, ScriptLine& tokens);

// Reads a console script into `lines` (which the caller passes empty).
// Returns 0, or -1 on any failure; lines read before a refused line remain.
// With a `fingerprint`, a successful read of the bytes also takes the file's
// fingerprint.
int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint = nullptr);

// The loaders' road to the same lines: the file is read piece by piece and
// each line's tokens are handed out as views, so no copy of the whole file or
// of its lines is ever made. The same checks as ReadScriptFile's apply, with
// one difference a caller must allow for: a failure (a read error, a zero
// byte or a line that is too long) may come after earlier lines were handed
// out. The message printed is the one ReadScriptFile would print.
class ScriptStream {
public:
    ScriptStream();
    ~ScriptStream();
    ScriptStream(const ScriptStream&) = delete;
    ScriptStream& operator=(const ScriptStream&) = delete;

    // 0, or -1 when the file cannot be opened (silently), is shorter than 8
    // bytes or cannot be measured (with ReadWholeFile's message). With a
    // `fingerprint`, the file's fingerprint is taken once all its bytes were
    // read, as ReadWholeFile takes it.
    int Open(const std::string& fileName, FileFingerprint* fingerprint = nullptr);

    // 1 with the next non-blank line cut into `tokens` (views valid until the
    // next call), 0 when no line is left, -1 when the read failed.
    int Next(std::vector<std::string_view>& tokens);

    // Reads the lines not handed out yet: 0 when ReadScriptFile would have
    // read the whole file, -1 (after its message) when not.
    int Finish();

    // The file's size as measured when it was opened.
    std::uint64_t fileSize() const { return fileSize_; }

private:
    enum class Fault { None, Read, ZeroByte, LineLength };
    Fault ReadPiece();
    int Fail(Fault fault);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    FileBlock buffer_;
    const unsigned char* scanPos_ = nullptr;
    const unsigned char* dataEnd_ = nullptr;
    std::uint64_t unread_ = 0;
    std::uint64_t fileSize_ = 0;
    bool atStart_ = true;
    bool sawZeroByte_ = false;
    std::string fileName_;
    FileFingerprint* fingerprint_ = nullptr;
    ByteHasher hasher_;
};

// The tokens from `first` on joined with one blank between each two, as
// JoinTokens gives them. Tokens cut from one line lie one separator apart, so
// the joined text is the line's own bytes unless a separator was a tab; then
// it is built in `scratch`.
std::string_view JoinedTokens(const std::vector<std::string_view>& tokens, std::size_t first, std::string& scratch);

}  // namespace kestrin
