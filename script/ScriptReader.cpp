#include "script/ScriptReader.h"

#include "script/Diagnostics.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

namespace {

const unsigned char* DataStart(const FileBuffer& buffer)
{
    const unsigned char* start = buffer.data.get();
    if (buffer.length >= sizeof kByteOrderMark && std::memcmp(start, kByteOrderMark, sizeof kByteOrderMark) == 0)
        start += sizeof kByteOrderMark;
    return start;
}

}  // namespace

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

std::string_view JoinedTokens(const std::vector<std::string_view>& tokens, std::size_t first, std::string& scratch)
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

int ReadScriptFile(const std::string& fileName, ScriptLines& lines, FileFingerprint* fingerprint)
{
    FileBuffer buffer;
    if (ReadWholeFile(fileName, buffer, fingerprint) != 0)
        return -1;

    const unsigned char* scanPos = DataStart(buffer);
    const unsigned char* dataEnd = buffer.data.get() + buffer.length;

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

namespace {

enum : unsigned char { kOrdinary, kBlank, kLineEnd };
constexpr auto kClasses = [] {
    std::array<unsigned char, 256> classes{};
    classes['\t'] = classes[' '] = kBlank;
    classes['\r'] = classes['\n'] = kLineEnd;
    return classes;
}();

// The first byte at or after `scanPos` of the class `stop` (or higher), or
// `end`; sixteen bytes at a time where the processor allows.
template <unsigned char stop>
const unsigned char* SkipBelow(const unsigned char* scanPos, const unsigned char* end)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i blank = _mm_set1_epi8(stop == kBlank ? ' ' : '\r');
    const __m128i tab = _mm_set1_epi8(stop == kBlank ? '\t' : '\n');
    while (end - scanPos >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scanPos));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed)));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return scanPos + std::countr_zero(mask);
        scanPos += 16;
    }
#endif
    while (scanPos != end && kClasses[*scanPos] < stop)
        ++scanPos;
    return scanPos;
}

// The bytes read in one piece; a line left unfinished at the end of a piece
// is carried over to the front of the next.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

}  // namespace

ScriptStream::ScriptStream() = default;
ScriptStream::~ScriptStream() = default;

int ScriptStream::Open(const std::string& fileName, FileFingerprint* fingerprint)
{
    file_.reset(std::fopen(fileName.c_str(), "rb"));
    if (!file_)
        return -1;
    const long long size = MeasureFile(file_.get());
    if (size >= 0 && size < 8) {
        PrintDiagnostic("ERROR!: %s\n", "fileSize < 8");
        file_.reset();
        return -1;
    }
    if (size < 0 || size > UINT32_MAX) {
        PrintDiagnostic("ERROR!: %s\n", "\"Unable to read data from file\"");
        file_.reset();
        return -1;
    }
    unread_ = fileSize_ = static_cast<std::uint64_t>(size);
    fileName_ = fileName;
    fingerprint_ = fingerprint;
    buffer_ = AllocateFileBlock(kPieceSize + kLineLengthLimit);
    scanPos_ = dataEnd_ = buffer_.get();
    atStart_ = true;
    return 0;
}

ScriptStream::Fault ScriptStream::ReadPiece()
{
    const std::size_t kept = static_cast<std::size_t>(dataEnd_ - scanPos_);
    std::memmove(buffer_.get(), scanPos_, kept);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(unread_, kPieceSize));
    unsigned char* piece = buffer_.get() + kept;
    if (std::fread(piece, 1, wanted, file_.get()) != wanted)
        return Fault::Read;
    unread_ -= wanted;
    scanPos_ = buffer_.get();
    dataEnd_ = piece + wanted;
    // A zero byte would end the data early; saving what came before it would
    // silently drop the rest of the user's file.
    if (std::memchr(piece, 0, wanted) != nullptr)
        sawZeroByte_ = true;
    if (fingerprint_) {
        hasher_.Update(piece, wanted);
        if (unread_ == 0 && !sawZeroByte_)
            *fingerprint_ = TakeFingerprint(fileName_, fileSize_, hasher_.Digest());
    }
    if (sawZeroByte_)
        return Fault::ZeroByte;
    if (atStart_) {
        atStart_ = false;
        if (wanted >= sizeof kByteOrderMark && std::memcmp(piece, kByteOrderMark, sizeof kByteOrderMark) == 0)
            scanPos_ += sizeof kByteOrderMark;
    }
    return Fault::None;
}

int ScriptStream::Fail(Fault fault)
{
    // ReadScriptFile reads the whole file before it looks at a line, so a read
    // failure anywhere is reported before a zero byte, and both before a line
    // that is too long.
    while (fault != Fault::Read && unread_ > 0) {
        scanPos_ = dataEnd_;
        const Fault later = ReadPiece();
        if (later == Fault::Read || (later == Fault::ZeroByte && fault == Fault::LineLength))
            fault = later;
    }
    file_.reset();
    buffer_.reset();
    switch (fault) {
    case Fault::Read:
        PrintDiagnostic("ERROR!: %s\n", "\"Unable to read data from file\"");
        break;
    case Fault::ZeroByte:
        PrintDiagnostic("ERROR!: %s\n", "file holds a zero byte");
        break;
    default:
        PrintDiagnostic("ERROR! Line length > 500!\n");
        break;
    }
    return -1;
}

int ScriptStream::Next(std::vector<std::string_view>& tokens)
{
    if (!file_) {
        tokens.clear();
        return 0;
    }
    const auto emit = [&tokens](const unsigned char* start, const unsigned char* stop) {
        tokens.emplace_back(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
    };
    for (;;) {
        tokens.clear();
        while (scanPos_ != dataEnd_ && IsLineSpace(*scanPos_))
            ++scanPos_;
        if (scanPos_ == dataEnd_ && unread_ == 0) {
            file_.reset();
            buffer_.reset();
            return 0;
        }
        // NextLine and CutTokens in one pass over the line's bytes.
        const unsigned char* scanPos = scanPos_;
        const unsigned char* open = nullptr;
        while (scanPos != dataEnd_) {
            const unsigned char byteClass = kClasses[*scanPos];
            if (byteClass == kLineEnd)
                break;
            if (byteClass == kBlank) {
                if (open)
                    emit(open, scanPos);
                open = open ? nullptr : scanPos;
                ++scanPos;
                continue;
            }
            if (!open)
                open = scanPos;
            scanPos = SkipBelow<kBlank>(scanPos + 1, dataEnd_);
        }
        if (static_cast<std::size_t>(scanPos - scanPos_) >= kLineLengthLimit)
            return Fail(Fault::LineLength);
        if (scanPos == dataEnd_ && unread_ > 0) {
            // The line may go on in the next piece: read it again from there.
            if (const Fault fault = ReadPiece(); fault != Fault::None)
                return Fail(fault);
            continue;
        }
        if (open)
            emit(open, scanPos);
        scanPos_ = scanPos == dataEnd_ ? scanPos : scanPos + 1;  // past the CR or LF that ended the line
        return 1;
    }
}

int ScriptStream::Finish()
{
    std::vector<std::string_view> tokens;
    int result = 0;
    while ((result = Next(tokens)) == 1) {
    }
    return result;
}

}  // namespace kestrin
