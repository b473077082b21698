// The reader on any bytes: it never crashes, every token keeps the shape the
// loaders rely on, and a read that succeeds has lost no character.
#include "fuzz/FuzzSupport.h"
#include "script/ScriptReader.h"
#include "tests/support/ScriptFile.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Every byte of the file that is not a blank or a line end, in order.
std::string VisibleBytes(std::string_view bytes)
{
    std::string visible;
    for (const char c : bytes) {
        if (!IsBlank(c) && c != '\r' && c != '\n')
            visible += c;
    }
    return visible;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    const std::string path = fuzz::ScratchFile("script.con");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteScratch(path, bytes);

    ScriptLines lines;
    const int result = ReadScriptFile(path, lines);
    FUZZ_CHECK(result == 0 || result == -1);
    if (size < 8 || bytes.find('\0') != std::string_view::npos)
        FUZZ_CHECK(result == -1 && lines.empty());

    std::string tokenBytes;
    for (const ScriptLine& line : lines) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(!IsBlank(line.front().front()));
        for (const std::string& token : line) {
            FUZZ_CHECK(!token.empty() && token.size() < kLineLengthLimit);
            FUZZ_CHECK(token.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
            FUZZ_CHECK(token.find_first_of(" \t", 1) == std::string::npos);
            tokenBytes += token;
        }
    }
    if (result == 0) {
        std::string_view content = bytes;
        if (content.substr(0, 3) == "\xEF\xBB\xBF")
            content.remove_prefix(3);
        FUZZ_CHECK(VisibleBytes(tokenBytes) == VisibleBytes(content));
    }
    return 0;
}
