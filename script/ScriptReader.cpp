#include "script/ScriptReader.h"

#include "script/Diagnostics.h"
#include "script/FileHandle.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace kestrin {

namespace {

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

bool IsLineEnd(unsigned char byte)
{
    return byte == '\r' || byte == '\n';
}

// The first byte from `scanPos` on that equals `a` or `b`, or `end`; sixteen
// bytes at a time where the processor allows. Lines and tokens are found with
// it, so every byte of a file passes through here.
const unsigned char* FindEither(const unsigned char* scanPos, const unsigned char* end, unsigned char a,
                                unsigned char b)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i first = _mm_set1_epi8(static_cast<char>(a));
    const __m128i second = _mm_set1_epi8(static_cast<char>(b));
    while (end - scanPos >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scanPos));
        const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return scanPos + std::countr_zero(mask);
        scanPos += 16;
    }
#endif
    while (scanPos != end && *scanPos != a && *scanPos != b)
        ++scanPos;
    return scanPos;
}

const unsigned char* DataStart(const FileBuffer& buffer)
{
    const unsigned char* start = buffer.begin();
    if (buffer.length >= sizeof kByteOrderMark && std::memcmp(start, kByteOrderMark, sizeof kByteOrderMark) == 0)
        start += sizeof kByteOrderMark;
    return start;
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
    scanPos = FindEither(scanPos, dataEnd, '\r', '\n');
    const auto length = static_cast<std::size_t>(scanPos - lineStart);
    if (scanPos != dataEnd)
        ++scanPos;  // past the CR or LF that ended the line
    return length;
}

void CutTokens(std::string_view line, TokenViews& tokens)
{
    // A blank closes an open token; with no token open it starts one, which
    // is why runs of blanks leave one-blank tokens behind.
    const auto* scanPos = reinterpret_cast<const unsigned char*>(line.data());
    const unsigned char* const end = scanPos + line.size();
    while (scanPos != end) {
        const unsigned char* open = scanPos;
        scanPos = FindEither(scanPos + 1, end, ' ', '\t');
        tokens.emplace_back(reinterpret_cast<const char*>(open), static_cast<std::size_t>(scanPos - open));
        if (scanPos != end)
            ++scanPos;  // past the blank that closed the token
    }
}

ScriptLineReader::ScriptLineReader(const FileBuffer& buffer)
    : scanPos_(DataStart(buffer)), dataEnd_(buffer.end()), countedTo_(scanPos_)
{
}

int ScriptLineReader::Next(TokenViews& tokens)
{
    tokens.clear();
    const unsigned char* lineStart = nullptr;
    const std::size_t length = NextLine(scanPos_, dataEnd_, lineStart);
    if (length == 0)
        return 0;
    if (length >= kLineLengthLimit) {
        PrintDiagnostic("ERROR! Line length > 500!\n");
        return -1;
    }
    line_ = std::string_view(reinterpret_cast<const char*>(lineStart), length);
    CutTokens(line_, tokens);
    return 1;
}

std::size_t ScriptLineReader::LineNumber()
{
    const auto* lineStart = reinterpret_cast<const unsigned char*>(line_.data());
    for (; countedTo_ < lineStart; ++countedTo_) {
        const bool crBeforeLf = *countedTo_ == '\r' && countedTo_ + 1 < dataEnd_ && countedTo_[1] == '\n';
        if (IsLineEnd(*countedTo_) && !crBeforeLf)
            ++lineNumber_;
    }
    return lineNumber_;
}

int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint)
{
    FileBuffer buffer;
    if (ReadWholeFile(fileName, buffer, fingerprint) != 0)
        return -1;
    ScriptLineReader reader(buffer);
    TokenViews tokens;
    int read = 0;
    while ((read = reader.Next(tokens)) == 1)
        lines.emplace_back(tokens.begin(), tokens.end());
    return read;
}

std::string_view JoinedTokens(const TokenViews& tokens, std::size_t first, std::string& scratch)
{
    if (first >= tokens.size())
        return {};
    const char* begin = tokens[first].data();
    const char* end = tokens.back().data() + tokens.back().size();
    bool separatorIsTab = false;
    for (std::size_t i = first + 1; i < tokens.size() && !separatorIsTab; ++i)
        separatorIsTab = tokens[i].data()[-1] == '\t';
    if (!separatorIsTab)
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    scratch.clear();
    for (std::size_t i = first; i < tokens.size(); ++i) {
        if (i > first)
            scratch += ' ';
        scratch.append(tokens[i]);
    }
    return scratch;
}

}  // namespace kestrin
