#include "model/format/SettingsBlocks.h"

#include "model/table/MaterialFileFormat.h"
#include "model/table/ParseId.h"
#include "model/table/PropertyList.h"
#include "script/ScriptReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kestrin {

namespace {

// A cell's createCell line and one short property line.
constexpr std::uint32_t kFewestBytesPerCell = 64;

// "MaterialManager.createCell <owner> <partner>", one blank between each two
// words and none at the end: the line's tokens are exactly those three.
bool IsPlainOpenCellLine(std::string_view line, bool hasTab, std::string_view& owner, std::string_view& partner)
{
    constexpr std::size_t kIdsAt = kSettingsLinePrefix.size() + kOpenCellKey.size() + 1;
    if (hasTab || line.size() <= kIdsAt || !line.starts_with(kSettingsLinePrefix) ||
        line.substr(kSettingsLinePrefix.size(), kOpenCellKey.size()) != kOpenCellKey || line[kIdsAt - 1] != ' ')
        return false;
    const std::string_view ids = line.substr(kIdsAt);
    const std::size_t blank = ids.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank + 1 == ids.size() ||
        ids.find(' ', blank + 1) != std::string_view::npos)
        return false;
    owner = ids.substr(0, blank);
    partner = ids.substr(blank + 1);
    return true;
}

}  // namespace

bool ScanSettingsBlocks(const unsigned char* file, std::uint32_t from, std::uint32_t to,
                        std::vector<SettingsBlock>& blocks)
{
    const unsigned char* scan = file + from;
    const unsigned char* const end = file + to;
    // Room for more blocks than a stretch of short cells holds, asked for
    // once: a block list that grows moves and frees its pages while the
    // load's other thread runs, which stalls both. Pages never reached cost
    // nothing.
    blocks.reserve(blocks.size() + (to - from) / kFewestBytesPerCell + 1);
    SettingsBlock open;
    bool isOpen = false;
    const auto close = [&] {
        if (isOpen)
            blocks.push_back(open);
        isOpen = false;
    };
    for (;;) {
        const unsigned char* start = nullptr;
        bool hasTab = false;
        const std::size_t length = NextLine(scan, end, start, hasTab);
        if (length == 0)
            break;
        if (length >= kLineLengthLimit)
            return false;
        const std::string_view line(reinterpret_cast<const char*>(start), length);
        const auto offset = static_cast<std::uint32_t>(start - file);
        const auto lineBytes = static_cast<std::uint32_t>(length + 2);
        // As the load keeps lines: only those followed by CR LF.
        const bool endsInCrLf = end - start >= static_cast<std::ptrdiff_t>(lineBytes) && start[length] == '\r' &&
                                start[length + 1] == '\n';
        std::string_view owner;
        std::string_view partner;
        std::string_view key;
        std::string_view value;
        if (endsInCrLf && IsPlainOpenCellLine(line, hasTab, owner, partner)) {
            close();
            open = SettingsBlock{offset, lineBytes, 1, ParseId(owner), ParseId(partner), true};
            isOpen = true;
            continue;
        }
        if (isOpen && open.cell && endsInCrLf && offset == open.offset + open.bytes &&
            SplitSettingsLineAsSaved(line, hasTab, key, value) &&
            PropertyList::LinesFit(open.lines + 1, open.bytes + lineBytes)) {
            ++open.lines;
            open.bytes += lineBytes;
            continue;
        }
        if (isOpen && !open.cell) {
            open.bytes = offset + static_cast<std::uint32_t>(length) - open.offset;
            continue;
        }
        close();
        open = SettingsBlock{offset, static_cast<std::uint32_t>(length), 0, 0, 0, false};
        isOpen = true;
    }
    close();
    return true;
}

std::uint32_t SettingsSplitPoint(const unsigned char* file, std::uint32_t size, std::uint32_t near)
{
    constexpr std::uint32_t kLookAhead = 64 << 10;
    if (near >= size)
        return 0;
    const std::uint32_t span = std::min(kLookAhead, size - near);
    const void* lineFeed = std::memchr(file + near, '\n', span);
    return lineFeed ? static_cast<std::uint32_t>(static_cast<const unsigned char*>(lineFeed) - file) + 1 : 0;
}

}  // namespace kestrin
