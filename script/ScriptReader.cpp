#include "script/ScriptReader.h"

#include "script/Diagnostics.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kestrin {

namespace {

// Closes the file on every way out of ReadWholeFile.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The file's size by seeking to its end, or -1. 64-bit on every platform so
// that a file of 2 GiB or more is measured, not misread.
long long MeasureFile(std::FILE* file)
{
#if defined(_WIN32)
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0)
        return -1;
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = ftello(file);
    if (fseeko(file, 0, SEEK_SET) != 0)
        return -1;
#endif
    return size;
}

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool IsLineSpace(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

int ReadWholeFile(const std::string& fileName, FileBuffer& buffer, FileFingerprint* fingerprint)
{
    FileHandle file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return -1;

    const long long size = MeasureFile(file.get());
    if (size >= 0 && size < 8) {
        PrintDiagnostic("ERROR!: %s\n", "fileSize < 8");
        return -1;
    }
    if (size < 0 || size > UINT32_MAX) {
        PrintDiagnostic("ERROR!: %s\n", "\"Unable to read data from file\"");
        return -1;
    }

    const auto fileSize = static_cast<std::uint32_t>(size);
    if (fileSize > buffer.capacity)
        buffer.Reserve(fileSize);
    const bool read = std::fread(buffer.data.get(), fileSize, 1, file.get()) == 1;
    file.reset();
    if (!read) {
        PrintDiagnostic("ERROR!: %s\n", "\"Unable to read data from file\"");
        return -1;
    }
    // A zero byte would end the data early; saving what came before it would
    // silently drop the rest of the user's file.
    if (std::memchr(buffer.data.get(), 0, fileSize) != nullptr) {
        PrintDiagnostic("ERROR!: %s\n", "file holds a zero byte");
        return -1;
    }
    buffer.length = fileSize;
    if (fingerprint) {
        ByteHasher hasher;
        hasher.Update(buffer.data.get(), fileSize);
        *fingerprint = TakeFingerprint(fileName, fileSize, hasher.Digest());
    }
    return 0;
}

std::size_t NextLine(const unsigned char*& scanPos, const unsigned char* dataEnd,
                     const unsigned char*& lineStart)
{
    lineStart = nullptr;
    while (scanPos != dataEnd && IsLineSpace(*scanPos))
        ++scanPos;
    if (scanPos == dataEnd)
        return 0;

    lineStart = scanPos;
    while (scanPos != dataEnd && *scanPos != '\r' && *scanPos != '\n')
        ++scanPos;
    const auto length = static_cast<std::size_t>(scanPos - lineStart);
    if (scanPos != dataEnd)
        ++scanPos;  // past the CR or LF that ended the line
    return length;
}

void CutTokens(std::string_view line, ScriptLine& tokens)
{
    // A blank closes an open token; with no token open it starts one, which
    // is why runs of blanks leave one-blank tokens behind.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t open = kNone;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsBlank(line[i]) && open != kNone) {
            tokens.emplace_back(line.substr(open, i - open));
            open = kNone;
        } else if (open == kNone) {
            open = i;
        }
    }
    if (open != kNone)
        tokens.emplace_back(line.substr(open));
}

int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint)
{
    FileBuffer buffer;
    if (ReadWholeFile(fileName, buffer, fingerprint) != 0)
        return -1;

    const unsigned char* scanPos = buffer.data.get();
    const unsigned char* dataEnd = scanPos + buffer.length;
    if (buffer.length >= sizeof kByteOrderMark &&
        std::memcmp(scanPos, kByteOrderMark, sizeof kByteOrderMark) == 0)
        scanPos += sizeof kByteOrderMark;

    const unsigned char* lineStart = nullptr;
    while (const std::size_t length = NextLine(scanPos, dataEnd, lineStart)) {
        if (length >= kLineLengthLimit) {
            PrintDiagnostic("ERROR! Line length > 500!\n");
            return -1;
        }
        ScriptLine& tokens = lines.emplace_back();
        CutTokens(std::string_view(reinterpret_cast<const char*>(lineStart), length), tokens);
    }
    return 0;
}

}  // namespace kestrin
