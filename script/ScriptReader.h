#pragma once

#include "script/ByteHasher.h"
#include "script/Diagnostics.h"
#include "script/FileBytes.h"
#include "script/FileFingerprint.h"
#include "script/FileHandle.h"
#include "script/LineLengthLimit.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Finds the next non-blank line at or after scanPos. Sets lineStart to its
// first byte (or nullptr) and `tab` to whether the line holds a tab, and
// returns its length, or 0 when no line is left.
std::size_t NextLine(const unsigned char*& scanPos, const unsigned char* dataEnd,
                     const unsigned char*& lineStart, bool& tab);

// Tokens as views into the bytes of the line they were cut from.
using TokenViews = std::vector<std::string_view>;

// Cuts one line into tokens at blanks and tabs and appends them to `tokens`.
void CutTokens(std::string_view line, TokenViews& tokens);

// What a reader reads: the file at `path`, its fingerprint taken into
// `fingerprint` (when given) once every byte was read; or, when `bytes` is
// set, those bytes, which stand for a file of that name (used then only to
// name it) and have no fingerprint.
struct ScriptSource {
    std::filesystem::path path;
    FileFingerprint* fingerprint = nullptr;
    std::shared_ptr<const FileBytes> bytes;

    // A copy of `bytes`, standing for the file `name`.
    static ScriptSource InMemory(std::string_view bytes, std::filesystem::path name)
    {
        return {std::move(name), nullptr, FileBytes::Copy(bytes)};
    }
};

// The one way from a console-script file to lines of tokens. The whole file
// is taken as FileBytes (mapped where the system allows) and checked a piece
// at a time as the lines reach it; each non-blank line is found with
// NextLine and cut with CutTokens. Tokens and the line are views into those
// bytes, valid as long as the reader or a holder of bytes() lives.
//
// Failures are those of reading the whole file first and then its lines:
// a file that cannot be opened (nothing printed), one shorter than 8 bytes,
// one that cannot be read or holds a zero byte, then a line of 500 bytes or
// more. When a line is refused, the rest of the file is still read, so that
// a later read error or zero byte is the one reported. A failure's message
// goes into `report`.
class ScriptLineReader {
public:
    enum class LineNumbers { Off, On };
    explicit ScriptLineReader(LineNumbers numbers = LineNumbers::Off, DiagnosticReport report = {})
        : report_(report), numbering_(numbers == LineNumbers::On)
    {
    }

    // 0, or -1 when the file cannot be opened, measured or is too short.
    // With a `fingerprint`, the file's fingerprint is taken once every byte
    // was read without fault.
    int Open(const std::filesystem::path& path, FileFingerprint* fingerprint = nullptr);
    // The same on bytes in memory: -1 when they are too short.
    int Open(std::shared_ptr<const FileBytes> bytes);
    int Open(const ScriptSource& source)
    {
        return source.bytes ? Open(source.bytes) : Open(source.path, source.fingerprint);
    }

    // 1 with the next line's tokens in `tokens`, 0 when no line is left, -1
    // after the failure's message.
    int Next(TokenViews& tokens);
    // The same without cutting the line: 1 with the line in line().
    int NextUncut();

    // For a load that cuts part of the file into lines itself: the settings
    // loader's block path (model/format/SettingsBlockLoad.cpp). They stay
    // here because they drive what only the reader holds: the piece-by-piece
    // check for a zero byte and a read error, the hash, and the order in
    // which faults are reported.
    //
    // Lines from `stop` on (a line's start) are not given: Next and
    // NextUncut give 0 there, and reading may go on with ReadLinesOn or end
    // with CheckRest.
    void StopLinesAt(const unsigned char* stop) { stop_ = stop; }
    void ReadLinesOn() { stop_ = nullptr; }
    // Reads the rest of the file without giving lines: 0 when every byte was
    // read without fault (and the fingerprint taken), or -1 after the
    // failure's message, as Next fails.
    int CheckRest();
    // After CheckRest found the rest sound: fails as Next fails on a line
    // too long, for a caller that found one in the lines it cut itself.
    int RefuseLongLine() { return Fail(Fault::LineLength); }

    // The bytes of the line Next last gave.
    std::string_view line() const { return line_; }
    // Whether that line holds a tab.
    bool lineHasTab() const { return lineHasTab_; }
    // That line's number in the file, counting from 1 (with LineNumbers::On);
    // CR LF, LF and a lone CR each end a line.
    std::size_t lineNumber() const { return lineNumber_; }
    // The file's bytes, for texts that view them beyond the reader's life;
    // none when they could not be read.
    const std::shared_ptr<const FileBytes>& bytes() const { return bytes_; }
    // The file's size as measured when it was opened.
    std::uint64_t fileSize() const { return fileSize_; }
    // After Next gave -1: whether it refused a line (rather than the file).
    bool refusedLine() const { return refusedLine_; }

private:
    enum class Fault { None, Read, ZeroByte, LineLength };
    int Start(std::shared_ptr<const FileBytes> bytes, std::uint64_t size);
    Fault ReadPiece(const unsigned char* keepFrom);
    int Fail(Fault fault);
    void CountLineEnds(const unsigned char* upTo);

    DiagnosticReport report_;
    std::shared_ptr<const FileBytes> bytes_;
    bool reading_ = false;
    bool unreadable_ = false;
    const unsigned char* scanPos_ = nullptr;
    const unsigned char* dataEnd_ = nullptr;
    const unsigned char* stop_ = nullptr;
    std::uint64_t fileSize_ = 0;
    std::uint64_t unread_ = 0;
    bool atStart_ = true;
    bool refusedLine_ = false;
    std::filesystem::path path_;
    FileFingerprint* fingerprint_ = nullptr;
    ByteHasher hasher_;
    std::string_view line_;
    bool lineHasTab_ = false;
    bool numbering_ = false;
    const unsigned char* countedTo_ = nullptr;
    bool lastCountedWasCr_ = false;
    std::size_t lineNumber_ = 1;
};

// The tokens from `first` on joined with exactly one blank between each two.
// Tokens cut from one line lie one separator apart, so
// the joined text is the line's own bytes unless a separator was a tab; then
// it is built in `scratch`.
std::string_view JoinedTokens(const TokenViews& tokens, std::size_t first, std::string& scratch);

// Whether the end of a line that begins with `text` (after a word and one
// blank) reads back as `text`: cut into tokens and joined again as the
// loaders join a value. It does not when a tab separates two tokens (it
// comes back as a blank) or a blank closes the last token (it is lost):
// "a\tb", "a\t\tb" and "a b " do not; "a  b", " a", "a b  " and "a \tb" do.
bool ReadsBackUnchanged(std::string_view text);

}  // namespace kestrin
