/*
 * Pins down how script files are cut into lines and tokens, and what a failed read prints and
 * leaves behind. Byte strings go to a scratch folder, are read back through ReadScriptFile or
 * ScriptLineReader, and are compared with tables of expected tokens or, for generated input, with
 * a plain byte-by-byte cut. Further tests call NextLine directly to check where a scan stops and
 * when its tab flag is set. Where diagnostics are captured their whole text is compared, so an
 * extra message fails as surely as an absent one.
 */
#include "script/ScriptReader.h"
#include "tests/support/ScriptFile.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ScratchFolder;
using test::WriteFile;
using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string bytes;
    ScriptLines expected;
};

// Every file here is at least 8 bytes, so the size check never interferes.
const ReadCase kReadCases[] = {
    {"one word per line", "alpha\nbeta\ngamma\n", {{"alpha"}, {"beta"}, {"gamma"}}},
    {"CR LF, LF and lone CR end lines alike", "one two\r\nthree\nfour\rfive", {{"one", "two"}, {"three"}, {"four"}, {"five"}}},
    {"blank lines and blank-only lines give nothing", "\r\n   \t \r\n\nword here\n\t\n", {{"word", "here"}}},
    {"leading blanks and tabs are dropped", " \t  lead token\n", {{"lead", "token"}}},
    {"two blanks: second word gets a leading blank", "alpha  beta\n", {{"alpha", " beta"}}},
    {"three blanks: a one-blank token between", "alpha   beta\n", {{"alpha", " ", "beta"}}},
    {"four blanks: one-blank token and leading blank", "alpha    beta\n", {{"alpha", " ", " beta"}}},
    {"tab acts as a blank and opens a token", "alpha\t\tbeta\n", {{"alpha", "\tbeta"}}},
    {"one trailing blank adds nothing", "alpha beta \n", {{"alpha", "beta"}}},
    {"two trailing blanks add a one-blank token", "alpha beta  \n", {{"alpha", "beta", " "}}},
    {"quotes are ordinary characters", "name \"Hard Rock\"\n", {{"name", "\"Hard", "Rock\""}}},
    {"last line without a line end", "first\nsecond line", {{"first"}, {"second", "line"}}},
    {"only blanks and line ends", " \t\r\n \r\n\t\t  ", {}},
    {"byte-order mark is skipped", "\xEF\xBB\xBFMaterial.active 1\n", {{"Material.active", "1"}}},
    {"high bytes may begin a line", "first\n\xE9t\xE9 rock\n\x01x y\nlast\n",
     {{"first"}, {"\xE9t\xE9", "rock"}, {"\x01x", "y"}, {"last"}}},
    {"control bytes inside a line belong to it", "ab\x05" "c d\x7F\n", {{"ab\x05" "c", "d\x7F"}}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadScriptFileCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadScriptFileCases, CutsLinesIntoTokens)
{
    ScratchFolder folder;
    WriteFile("script.con", GetParam().bytes);
    CapturedDiagnostics diagnostics;
    ScriptLines lines;
    EXPECT_EQ(ReadScriptFile("script.con", lines), 0);
    EXPECT_EQ(lines, GetParam().expected);
    EXPECT_EQ(diagnostics.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Reader, ReadScriptFileCases, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name: "three blanks: a one-blank token between" becomes
                             // three_blanks__a_one_blank_token_between. The cast is needed because
                             // std::isalnum is undefined for the negative values a char may hold.
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

struct FailureCase {
    const char* name;
    std::string bytes;  // empty name below means: no file at all
    // Decides on its own whether the file exists: with empty bytes, true gives a file of zero
    // bytes and false gives none, and the two print different things.
    bool createFile;
    std::string expectedOutput;
    ScriptLines linesKept;
};

// A name here goes to GoogleTest unchanged, so it may hold only letters, digits and underscores.
// Byte strings with a zero byte need the s suffix: without it the text would end at that byte, and
// the "zero_byte" case would shrink to the 14 bytes before it.
const FailureCase kFailureCases[] = {
    {"missing_file", "", false, "", {}},
    {"empty_file", "", true, "ERROR!: fileSize < 8\n", {}},
    {"seven_bytes", "1234567", true, "ERROR!: fileSize < 8\n", {}},
    {"line_of_500_bytes", "before\n" + std::string(500, 'x') + "\nafter\n", true, "ERROR! Line length > 500!\n",
     {{"before"}}},
    {"zero_byte", "first line\nsec\0ond\nthird\n"s, true, "ERROR!: file holds a zero byte\n", {}},
    // The whole file is read before any line is looked at.
    {"zero_byte_after_a_long_line", std::string(600, 'q') + "\nzero\0byte"s, true, "ERROR!: file holds a zero byte\n", {}},
    {"long_line_without_line_end", std::string(1000, 'q'), true, "ERROR! Line length > 500!\n", {}},
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadScriptFileFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadScriptFileFailures, ReportsFailure)
{
    ScratchFolder folder;
    if (GetParam().createFile)
        WriteFile("script.con", GetParam().bytes);
    CapturedDiagnostics diagnostics;
    ScriptLines lines;
    EXPECT_EQ(ReadScriptFile("script.con", lines), -1);
    EXPECT_EQ(diagnostics.text(), GetParam().expectedOutput);
    // What is left after the failure matters too: the long line keeps "before", which was read
    // ahead of it, while a zero byte leaves nothing, not even the good "first line" in front of
    // it.
    EXPECT_EQ(lines, GetParam().linesKept);
}

INSTANTIATE_TEST_SUITE_P(Reader, ReadScriptFileFailures, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Both limits from their accepted side: a file of 8 bytes and a line of 499. The CR LF behind the
// long line makes that file 501 bytes but is no part of the line's length.
TEST(ReadScriptFile, AcceptsEightBytesAndLinesOf499)
{
    ScratchFolder folder;
    WriteFile("eight.con", "12345678");
    WriteFile("long.con", std::string(499, 'y') + "\r\n");
    ScriptLines eight;
    ScriptLines longLine;
    EXPECT_EQ(ReadScriptFile("eight.con", eight), 0);
    EXPECT_EQ(eight, ScriptLines({{"12345678"}}));
    EXPECT_EQ(ReadScriptFile("long.con", longLine), 0);
    ASSERT_EQ(longLine.size(), 1u);
    EXPECT_EQ(longLine[0][0].size(), 499u);
}

TEST(ReadScriptFile, ByteOrderMarkDoesNotCountTowardsLineLengthButTowardsFileSize)
{
    ScratchFolder folder;
    // The literal is split because a hex escape takes in every hex digit that follows it: unsplit,
    // the last byte of the mark would run on into abcd.
    WriteFile("bom.con", "\xEF\xBB\xBF" "abcd");  // 7 bytes in all
    CapturedDiagnostics diagnostics;
    ScriptLines lines;
    EXPECT_EQ(ReadScriptFile("bom.con", lines), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR!: fileSize < 8\n");
}

// The tokens a byte-by-byte cut gives: a blank closes an open token, and
// with no token open it starts one.
ScriptLine CutByteByByte(const std::string& line)
{
    ScriptLine tokens;
    bool open = false;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\t';
        // With three blanks between a and b, the first closes "a" and is dropped, the second finds
        // no token open and starts one, the third closes that token, and b opens the last: "a", "
        // ", "b". With two blanks, b joins the second blank and gives " b".
        if (blank && open) {
            open = false;
        } else if (!open) {
            tokens.emplace_back(1, c);
            open = true;
        } else {
            tokens.back() += c;
        }
    }
    return tokens;
}

// Lines and tokens are found sixteen bytes at a time: blanks, tabs and line
// ends at every place within and across those steps.
TEST(ReadScriptFile, CutsAsByteByByteWhereverSeparatorsFall)
{
    ScratchFolder folder;
    std::string file;
    ScriptLines expected;
    for (std::size_t length = 1; length < 70; ++length) {
        for (const char* separator : {" ", "\t", "  ", " \t ", "   "}) {
            std::string line(length, 'w');
            // The bound is the length before any separator went in, and the step varies with it:
            // length 20 gives places 6, 10, 14 and 18. At multiples of 17 the step is 1, so a
            // replacement can overwrite part of the separator just inserted.
            for (std::size_t at = length / 3; at < length; at += 1 + length % 17)
                line.replace(at, 1, separator);
            file += line + (length % 3 == 0 ? "\r\n" : length % 3 == 1 ? "\n" : "\r");
            // The reader drops blanks at the start of a line, which CutByteByByte would turn into
            // a token. A length of 1 leaves separators only, so no line is expected for it.
            const std::size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos)
                expected.push_back(CutByteByByte(line.substr(start)));
        }
    }
    WriteFile("script.con", file);
    ScriptLines lines;
    ASSERT_EQ(ReadScriptFile("script.con", lines), 0);
    EXPECT_EQ(lines, expected);
}

// Reference for JoinedTokens: the tokens from first on, with one blank between neighbours whatever
// separated them in the file. A first equal to the number of tokens gives an empty string.
std::string JoinOneBlankApart(const TokenViews& tokens, std::size_t first)
{
    std::string joined;
    for (std::size_t i = first; i < tokens.size(); ++i)
        joined.append(i > first ? " " : "").append(tokens[i]);
    return joined;
}

TEST(ScriptLineReader, JoinsValuesAsTheFileHoldsThemAndNumbersLines)
{
    ScratchFolder folder;
    WriteFile("script.con", "\xEF\xBB\xBF" "first a  b\r\n\r\n"
                            "second x\ty z\n"
                            "\rthird\r\r\n  fourth  \n");
    ScriptLineReader reader(ScriptLineReader::LineNumbers::On);
    ASSERT_EQ(reader.Open("script.con"), 0);
    TokenViews tokens;
    std::string scratch;
    std::vector<std::pair<std::size_t, std::string>> seen;
    while (reader.Next(tokens) == 1) {
        std::string joined(JoinedTokens(tokens, 1, scratch));
        seen.emplace_back(reader.lineNumber(), std::string(reader.line()) + "|" + joined);
        for (std::size_t first = 0; first <= tokens.size(); ++first)
            EXPECT_EQ(JoinedTokens(tokens, first, scratch), JoinOneBlankApart(tokens, first));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::string>>{
                        {1, "first a  b|a  b"}, {3, "second x\ty z|x y z"}, {5, "third|"}, {7, "fourth  | "}}));
}

// The reader holds one piece at a time, for a file under 1 MiB 64 KiB and
// room for a longest line: lines, blanks and a CR LF pair cut by a piece's
// end come out as from a small file, and so do the line numbers.
TEST(ScriptLineReader, LinesAcrossPiecesComeOutWhole)
{
    ScratchFolder folder;
    constexpr std::size_t kPiece = (std::size_t{64} << 10) + kLineLengthLimit;
    // The number of bytes left in the first piece when the tail appended below begins. 1 parts its
    // CR from its LF, 2 ends the piece right after the pair, and 6 leaves "spl" in one piece and
    // "it line" in the next.
    for (const std::size_t before : {std::size_t{1}, std::size_t{2}, std::size_t{6}}) {
        std::string bytes;
        std::size_t lines = 0;
        for (int i = 0; bytes.size() < kPiece; ++i, ++lines)
            bytes += "MaterialManager.k" + std::to_string(i % 97) + std::string(i % 7, ' ') + "v\t" + std::to_string(i) + "\r\n";
        bytes.resize(kPiece - before);  // ends inside a line, or between CR and LF
        // Counts finished lines only. The cut line, which the tail's CR LF ends, is then lines +
        // 1, "split line" lines + 2, the line of blanks lines + 3 and "last" lines + 4.
        lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        bytes += "\r\n split line\r\n   \t\t  \r\nlast";
        WriteFile("script.con", bytes);

        ScriptLineReader reader(ScriptLineReader::LineNumbers::On);
        ASSERT_EQ(reader.Open("script.con"), 0);
        TokenViews tokens;
        std::vector<std::pair<std::size_t, std::string>> tail;
        while (reader.Next(tokens) == 1) {
            if (reader.lineNumber() > lines)
                tail.emplace_back(reader.lineNumber(), std::string(reader.line()));
        }
        ScriptLines expected;
        // Ends a line at every CR and every LF, so a CR LF pair yields an empty stretch in
        // between. That gives no line, because the search for a non-blank stops on the line end
        // itself and first equals end.
        for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
            end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
            const std::size_t first = bytes.find_first_not_of(" \t", start);
            if (first < end)
                expected.push_back(CutByteByByte(bytes.substr(first, end - first)));
        }
        ScriptLines read;
        ASSERT_EQ(ReadScriptFile("script.con", read), 0);
        EXPECT_EQ(read, expected) << before;
        ASSERT_GE(tail.size(), 2u) << before;
        EXPECT_EQ(tail[tail.size() - 2], std::make_pair(lines + 2, std::string("split line"))) << before;
        EXPECT_EQ(tail.back(), std::make_pair(lines + 4, std::string("last"))) << before;
    }
}

// Whatever lines came first, a read of many pieces fails as a read of the
// whole file followed by its lines would.
TEST(ReadScriptFile, FailsAsAWholeReadWouldWhateverLinesCameFirst)
{
    ScratchFolder folder;
    std::string manyLines;
    while (manyLines.size() < (std::size_t{3} << 19))
        manyLines += "MaterialManager.friction 0.5\r\n";
    const std::string lineError = "ERROR! Line length > 500!\n";
    const std::string zeroError = "ERROR!: file holds a zero byte\n";
    // A zero byte outranks a long line wherever the two stand, and no lines are left after it; a
    // long line keeps those before it. An empty output stands for success.
    const struct {
        std::string bytes;
        std::string output;
        bool linesKept;
    } cases[] = {
        {manyLines + std::string(500, 'z') + "\r\n", lineError, true},  // late, in a later piece
        {manyLines + "a\r" + std::string(500, 'z') + "\rb", lineError, true},
        {std::string(300, 'a') + "\r" + std::string(300, 'b') + "\n" + manyLines, "", true},
        {manyLines + "\t  " + std::string(499, 'z'), "", true},  // leading blanks do not count
        {std::string(600, 'q') + "\n" + manyLines + "zero\0byte"s, zeroError, false},
        {"zero\0byte\n"s + manyLines + std::string(600, 'q'), zeroError, false},
        {manyLines + "zero\0byte"s, zeroError, false},
    };
    for (const auto& c : cases) {
        WriteFile("script.con", c.bytes);
        CapturedDiagnostics diagnostics;
        ScriptLines lines;
        EXPECT_EQ(ReadScriptFile("script.con", lines), c.output.empty() ? 0 : -1);
        EXPECT_EQ(diagnostics.text(), c.output);
        EXPECT_EQ(lines.empty(), !c.linesKept);
    }
}

TEST(ReadScriptFile, TakesTheFingerprintOfTheBytesRead)
{
    ScratchFolder folder;
    // Both files are 19 bytes and differ in one digit, so the size cannot tell them apart and the
    // hash has to.
    WriteFile("a.con", "Material.active 1\r\n");
    WriteFile("b.con", "Material.active 2\r\n");
    FileFingerprint a;
    FileFingerprint b;
    ScriptLines lines;
    ASSERT_EQ(ReadScriptFile("a.con", lines, &a), 0);
    ASSERT_EQ(ReadScriptFile("b.con", lines, &b), 0);
    EXPECT_TRUE(a.known && b.known);
    EXPECT_EQ(a.content.size, 19u);
    EXPECT_NE(a.content.hash, b.content.hash);
    EXPECT_TRUE(FileStillMatches("a.con", a));
}

// Covers the state NextLine hands from call to call. The CR ends the line and scan moves on to the
// LF, yet the following call returns "cd" with no empty line in between. Once nothing is left, it
// returns 0 and a null start.
TEST(NextLine, StopsOnTheLineFeedOfACrLfPair)
{
    const std::string data = "ab\r\ncd";
    auto* scan = reinterpret_cast<const unsigned char*>(data.data());
    const auto* end = scan + data.size();
    const unsigned char* start = nullptr;
    bool tab = false;
    EXPECT_EQ(NextLine(scan, end, start, tab), 2u);
    EXPECT_EQ(*scan, '\n');
    EXPECT_EQ(NextLine(scan, end, start, tab), 2u);
    EXPECT_EQ(*start, 'c');
    EXPECT_EQ(NextLine(scan, end, start, tab), 0u);
    EXPECT_EQ(start, nullptr);
}

// The tab flag counts the tabs of the line alone, wherever the sixteen-byte
// steps of the scan fall: not one after its end, nor one on the next line.
TEST(NextLine, SaysWhetherTheLineHoldsATab)
{
    const struct {
        const char* data;
        bool tab;
    } cases[] = {
        {"short line\r\n", false},
        {"a\tb\r\n", true},
        {"a line of more than sixteen bytes\tx\r\n", true},
        {"\tleading tabs are not the line's, even on a long line\r\n", false},
        {"past the first step of sixteen bytes\ta tab\r\n", true},
        {"no tab here\r\n\tnext line", false},
        {"a line of more than sixteen bytes\r\t\n", false},
        {"ends without a line end\t", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string data = c.data;
        auto* scan = reinterpret_cast<const unsigned char*>(data.data());
        const unsigned char* start = nullptr;
        // Starts out wrong, so a call that leaves the flag unset fails, even for the empty input.
        bool tab = !c.tab;
        NextLine(scan, scan + data.size(), start, tab);
        EXPECT_EQ(tab, c.tab);
    }
}

}  // namespace
}  // namespace kestrin
