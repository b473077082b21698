#include "script/ScriptReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace kestrin {

namespace {

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The file's bytes are checked (for a zero byte, and hashed) a piece at a
// time, just ahead of the lines cut from them, while the piece is still in
// the processor's cache.
constexpr std::uint64_t kPiece = std::uint64_t{256} << 10;

bool IsLineSpace(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

// The first byte from `scanPos` on that is a CR or LF, or `end`; `tab` is
// set when a tab comes before it. Every byte of a file passes through here,
// sixteen at a time where the processor allows (README, Performance: "SSE2
// scans": 478 against 664 ms on the large copy).
const unsigned char* FindLineEnd(const unsigned char* scanPos, const unsigned char* end, bool& tab)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i tabs = _mm_set1_epi8('\t');
    while (end - scanPos >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scanPos));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        const auto tabMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs)));
        if (ends != 0) {
            // Only the tabs before the line end count.
            tab = tab || (tabMask & ((ends & (0u - ends)) - 1)) != 0;
            return scanPos + std::countr_zero(ends);
        }
        tab = tab || tabMask != 0;
        scanPos += 16;
    }
#endif
    while (scanPos != end && *scanPos != '\r' && *scanPos != '\n') {
        tab = tab || *scanPos == '\t';
        ++scanPos;
    }
    return scanPos;
}

}  // namespace

std::size_t NextLine(const unsigned char*& scanPos, const unsigned char* dataEnd,
                     const unsigned char*& lineStart, bool& tab)
{
    lineStart = nullptr;
    tab = false;
    while (scanPos != dataEnd && IsLineSpace(*scanPos))
        ++scanPos;
    if (scanPos == dataEnd)
        return 0;

    lineStart = scanPos;
    scanPos = FindLineEnd(scanPos, dataEnd, tab);
    const auto length = static_cast<std::size_t>(scanPos - lineStart);
    if (scanPos != dataEnd)
        ++scanPos;  // past the CR or LF that ended the line
    return length;
}

void CutTokens(std::string_view line, TokenViews& tokens)
{
    // A blank closes an open token; with no token open it starts one, which
    // is why runs of blanks leave one-blank tokens behind.
    const char* const bytes = line.data();
    const std::size_t size = line.size();
    std::size_t open = 0;  // where the token being cut began
    // Every blank after the token's first byte closes it.
    const auto closeAt = [&](std::size_t blank) {
        if (blank > open) {
            tokens.emplace_back(bytes + open, blank - open);
            open = blank + 1;
        }
    };
#if defined(__SSE2__) || defined(_M_X64)
    // The blanks of sixteen bytes at a time as a bit mask, the last sixteen
    // read where the line ends (and shifted past what was seen).
    const auto blanksAt = [bytes](std::size_t from) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')))));
    };
    std::size_t seen = 0;
    for (; size - seen >= 16; seen += 16) {
        for (unsigned mask = blanksAt(seen); mask != 0; mask &= mask - 1)
            closeAt(seen + static_cast<std::size_t>(std::countr_zero(mask)));
    }
    if (seen != size && size >= 16) {
        for (unsigned mask = blanksAt(size - 16) >> (16 - (size - seen)); mask != 0; mask &= mask - 1)
            closeAt(seen + static_cast<std::size_t>(std::countr_zero(mask)));
        seen = size;
    }
#else
    std::size_t seen = 0;
#endif
    for (; seen != size; ++seen) {
        if (bytes[seen] == ' ' || bytes[seen] == '\t')
            closeAt(seen);
    }
    if (open < size)
        tokens.emplace_back(bytes + open, size - open);
}

int ScriptLineReader::Open(const std::filesystem::path& path, FileFingerprint* fingerprint)
{
    FileHandle file = OpenRegularFile(path);
    if (!file)
        return -1;
    const long long size = MeasureFile(file.get());
    if (size >= 0 && size < 8) {
        report_.Print("ERROR!: %s\n", "fileSize < 8");
        return -1;
    }
    if (size < 0 || size > UINT32_MAX) {
        report_.Print("ERROR!: %s\n", "\"Unable to read data from file\"");
        return -1;
    }
    path_ = path;
    fingerprint_ = fingerprint;
    return Start(FileBytes::Read(file.get(), static_cast<std::uint32_t>(size)), static_cast<std::uint64_t>(size));
}

int ScriptLineReader::Open(std::shared_ptr<const FileBytes> bytes)
{
    const std::uint32_t size = bytes ? bytes->size() : 0;
    if (size < 8) {
        report_.Print("ERROR!: %s\n", "fileSize < 8");
        return -1;
    }
    return Start(std::move(bytes), size);
}

int ScriptLineReader::Start(std::shared_ptr<const FileBytes> bytes, std::uint64_t size)
{
    unread_ = fileSize_ = size;
    bytes_ = std::move(bytes);
    reading_ = true;
    // Bytes that cannot be read are reported as the first piece's fault.
    unreadable_ = !bytes_;
    scanPos_ = dataEnd_ = countedTo_ = bytes_ ? bytes_->data() : nullptr;
    return 0;
}

ScriptLineReader::Fault ScriptLineReader::ReadPiece(const unsigned char* keepFrom)
{
    if (unreadable_)
        return Fault::Read;
    if (numbering_)
        CountLineEnds(keepFrom);
    const unsigned char* piece = dataEnd_;
    const auto wanted = static_cast<std::size_t>(std::min(unread_, kPiece));
    unread_ -= wanted;
    scanPos_ = keepFrom;
    dataEnd_ = piece + wanted;
    // A zero byte would end the data early; saving what came before it would
    // silently drop the rest of the user's file.
    const bool zeroByte = std::memchr(piece, 0, wanted) != nullptr;
    // A page that could not be read comes back as zeros: a read error.
    if (bytes_->damaged())
        return Fault::Read;
    if (zeroByte)
        return Fault::ZeroByte;
    if (fingerprint_) {
        hasher_.Update(piece, wanted);
        if (unread_ == 0)
            *fingerprint_ = TakeFingerprint(path_, {fileSize_, hasher_.Digest()});
    }
    if (atStart_) {
        atStart_ = false;
        if (wanted >= sizeof kByteOrderMark && std::memcmp(piece, kByteOrderMark, sizeof kByteOrderMark) == 0)
            scanPos_ = countedTo_ = piece + sizeof kByteOrderMark;
    }
    return Fault::None;
}

int ScriptLineReader::Fail(Fault fault)
{
    // A read error anywhere is reported before a zero byte, and both before
    // a line that is too long.
    while (fault == Fault::LineLength && unread_ > 0) {
        if (const Fault later = ReadPiece(dataEnd_); later != Fault::None)
            fault = later;
    }
    while (fault == Fault::ZeroByte && unread_ > 0) {
        if (ReadPiece(dataEnd_) == Fault::Read)
            fault = Fault::Read;
    }
    reading_ = false;
    bytes_.reset();
    scanPos_ = dataEnd_ = nullptr;
    refusedLine_ = fault == Fault::LineLength;
    switch (fault) {
    case Fault::Read:
        report_.Print("ERROR!: %s\n", "\"Unable to read data from file\"");
        break;
    case Fault::ZeroByte:
        report_.Print("ERROR!: %s\n", "file holds a zero byte");
        break;
    default:
        report_.Print("ERROR! Line length > 500!\n");
        break;
    }
    return -1;
}

int ScriptLineReader::Next(TokenViews& tokens)
{
    tokens.clear();
    const int read = NextUncut();
    if (read == 1)
        CutTokens(line_, tokens);
    return read;
}

int ScriptLineReader::NextUncut()
{
    if (!reading_)
        return 0;
    for (;;) {
        const bool stopHere = stop_ && stop_ < dataEnd_;
        const unsigned char* lineStart = nullptr;
        const std::size_t length = NextLine(scanPos_, stopHere ? stop_ : dataEnd_, lineStart, lineHasTab_);
        if (stopHere && length == 0)
            return 0;
        const bool mayGoOn = scanPos_ == dataEnd_ && unread_ > 0;
        if (length >= kLineLengthLimit)
            return Fail(Fault::LineLength);
        if (mayGoOn) {
            // The line, or the blanks before the next one, may go on in the
            // next piece: read on from its start.
            if (const Fault fault = ReadPiece(lineStart ? lineStart : dataEnd_); fault != Fault::None)
                return Fail(fault);
            continue;
        }
        if (length == 0) {
            reading_ = false;
            return 0;
        }
        if (numbering_)
            CountLineEnds(lineStart);
        line_ = std::string_view(reinterpret_cast<const char*>(lineStart), length);
        return 1;
    }
}

int ScriptLineReader::CheckRest()
{
    if (!reading_)
        return 0;
    while (unread_ > 0) {
        if (const Fault fault = ReadPiece(dataEnd_); fault != Fault::None)
            return Fail(fault);
    }
    reading_ = false;
    return 0;
}

void ScriptLineReader::CountLineEnds(const unsigned char* upTo)
{
    for (; countedTo_ < upTo; ++countedTo_) {
        const unsigned char byte = *countedTo_;
        if (byte == '\n' ? !lastCountedWasCr_ : byte == '\r')
            ++lineNumber_;
        lastCountedWasCr_ = byte == '\r';
    }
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

bool ReadsBackUnchanged(std::string_view text)
{
    TokenViews tokens;
    CutTokens(text, tokens);
    std::string scratch;
    return JoinedTokens(tokens, 0, scratch) == text;
}

}  // namespace kestrin
