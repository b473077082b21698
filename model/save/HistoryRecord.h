#pragma once

#include "script/FileFingerprint.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// One save as the history keeps it: the two files it replaced, in `place`,
// and the record of the save.
struct HistoryEntry {
    std::filesystem::path place;  // the entry's folder in the store
    std::int64_t time = 0;        // nanoseconds since 1970, UTC; the entry's name
    std::string program;
    std::string operation;
    ContentFingerprint defineBefore, settingsBefore, defineAfter, settingsAfter;
};

// A record is never longer than this; a longer file is not one.
constexpr std::size_t kHistoryRecordSizeLimit = 4096;
// The program and the operation are kept to this many bytes.
constexpr std::size_t kHistoryRecordTextLimit = 1024;

// The record of `entry` as the store keeps it, one "key value" line each:
// time, program, operation (each cut to kHistoryRecordTextLimit bytes, line
// ends made blanks), then the size and 16 hex digits of the hash of the
// define and settings files before and after the save.
std::string HistoryRecordText(const HistoryEntry& entry);

// The entry that `bytes` record (`place` left empty), or nullopt unless they
// are exactly what HistoryRecordText writes for some entry: every line in
// its order, numbers in decimal without a sign or leading zeros, hashes in
// 16 lower-case hex digits, nothing before, between or after.
std::optional<HistoryEntry> ParseHistoryRecord(std::string_view bytes);

}  // namespace kestrin
