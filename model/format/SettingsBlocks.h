#pragma once

#include <cstdint>
#include <vector>

namespace kestrin {

// A stretch of a settings file's lines, as a scan ahead of the load finds
// them. A cell block is a createCell line "MaterialManager.createCell <owner>
// <partner>" and the property lines right after it, each standing as a save
// writes it and followed by CR LF, as many as one list kept as lines holds:
// the load can take it whole. A raw block is lines the load must take one
// by one.
struct SettingsBlock {
    std::uint32_t offset = 0;  // where its first line begins in the file
    std::uint32_t bytes = 0;   // cell: its lines with their ends; raw: up to its last line's end
    std::uint32_t lines = 0;   // cell only
    std::int32_t ownerId = 0;  // cell only: the createCell line's ids, as the load reads them
    std::int32_t partnerId = 0;
    bool cell = false;
};

// Cuts the lines of the settings file `file` from offset `from` up to `to`
// into blocks, appended in order; `from` is a line's start and `to` one too,
// or the file's end. False when a line is too long for the reader to accept.
bool ScanSettingsBlocks(const unsigned char* file, std::uint32_t from, std::uint32_t to,
                        std::vector<SettingsBlock>& blocks);

// Where a load may hand the rest of a `size`-byte file to ScanSettingsBlocks:
// the start of a line near `near`, or 0 when none is close by.
std::uint32_t SettingsSplitPoint(const unsigned char* file, std::uint32_t size, std::uint32_t near);

}  // namespace kestrin
