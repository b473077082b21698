/*
 * Manages a folder of kept saves whose names carry their state: an entry is built under a
 * ".making-" name and joins the history by a rename to its bare time. Listing and pruning go by
 * the bare names, so an entry whose save stopped early stays out of both. What is read back is
 * checked: a bare name must agree with the time in its record, and kept files are compared with
 * the recorded size and hash. ReadKeptPair does that at once; OpenKeptFiles checks the size first
 * and leaves the hash to its caller.
 */
#include "model/save/HistoryStore.h"

#include "model/save/HistoryPlatform.h"
#include "model/table/MaterialDatabase.h"
#include "model/disk/OwnFiles.h"
#include "script/ByteHasher.h"
#include "script/FileFingerprint.h"
#include "script/FileHandle.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

namespace kestrin {

namespace {

namespace fs = std::filesystem;

constexpr char kRecordName[] = "record";
// Not a digit at its start, so EntryTime without a prefix refuses these names and an entry in
// making is not taken for a published one.
constexpr char kMakingPrefix[] = ".making-";
// The largest file a load reads (FileBytes holds at most 4 GiB - 1).
constexpr long long kMaxLoadedFileSize = std::numeric_limits<std::uint32_t>::max();
// Long enough to recognise the folder, short enough for every file system.
constexpr std::size_t kNamePathLength = 80;

std::string Hex(std::uint64_t value, int digits = 16)
{
    // Room for the 16 hex digits of a 64-bit value and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// "home_ana_mods_desert-1a2b3c4d" for /home/ana/mods/desert.
std::string StoreFolderName(const fs::path& absolute)
{
    const std::u8string text = absolute.generic_u8string();
    const std::string full(text.begin(), text.end());
    std::string name;
    for (const char c : full) {
        const bool separator = c == '/' || c == '\\' || c == ':';
        // Leading separators are dropped and a run of them becomes one '_': "C:/mods" gives
        // "C_mods", as the '/' finds the '_' that ':' left.
        if (separator && (name.empty() || name.back() == '_'))
            continue;
        name += separator ? '_' : c;
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    // The front is cut because the end of the path holds the folder's own name: 100 bytes lose
    // their first 20.
    if (name.size() > kNamePathLength)
        name.erase(0, name.size() - kNamePathLength);
    // The hash covers the full path, not the shortened name: "/a/b" and "/a_b" both give the name
    // "a_b" and are told apart by it.
    ByteHasher hasher;
    hasher.Update(full.data(), full.size());
    // The width 8 is a minimum. A larger value prints up to 16 digits, of which the first eight
    // are kept.
    return name + "-" + Hex(hasher.Digest(), 8).substr(0, 8);
}

std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Failure(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return what + " " + path.string() + ": " + error.message();
}

// The time an entry's name gives: decimal digits as the store writes them
// (no sign, no leading zero), after `prefix`.
std::optional<std::int64_t> EntryTime(const fs::path& place, std::string_view prefix = {})
{
    const std::string name = place.filename().string();
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    std::int64_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    // Writing the number back refuses other spellings of it: "007" reads as 7, which is written
    // "7". Empty digits, trailing characters and values too large for 64 bits fail in the tests
    // before.
    if (error != std::errc() || end != digits.data() + digits.size() || std::to_string(time) != digits)
        return std::nullopt;
    return time;
}

bool IsFolderItself(const fs::path& path)
{
    std::error_code error;
    // symlink_status looks at the name itself, so a link to a folder does not count. A failed look
    // gives another type and so false.
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// The folders of `history` whose names are entry names after `prefix`,
// oldest first.
std::vector<fs::path> FoldersNamed(const fs::path& history, std::string_view prefix)
{
    std::vector<std::pair<std::int64_t, fs::path>> found;
    std::error_code error;
    // An error ends the walk and keeps what was found so far; a history folder that does not exist
    // yet gives an empty list.
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::int64_t> time = EntryTime(it->path(), prefix);
        if (time && IsFolderItself(it->path()))
            found.emplace_back(*time, it->path());
    }
    // Sorts by the number, not by the text of the name, which would put "10" before "9".
    std::sort(found.begin(), found.end());
    std::vector<fs::path> folders;
    for (auto& [time, folder] : found)
        folders.push_back(std::move(folder));
    return folders;
}

// The published entries of `history`, oldest first.
std::vector<fs::path> EntryFolders(const fs::path& history)
{
    return FoldersNamed(history, {});
}

// The kept file `name` of `place`, proven to hold `recorded`.
bool ReadKeptFile(const fs::path& place, const char* name, const ContentFingerprint& recorded, std::string& bytes,
                  std::string& problem)
{
    OwnFileText kept = ReadOwnFile(place / name, std::numeric_limits<std::size_t>::max() - 1);
    if (kept.result != OwnFileText::Result::Read) {
        problem = std::string(name) + ": " + (kept.result == OwnFileText::Result::Missing ? "missing" : kept.why);
        return false;
    }
    // The bytes are handed over before they are proven, so a caller may use them only when the
    // result is true.
    bytes = std::move(kept.bytes);
    if (FingerprintOf(bytes) != recorded) {
        problem = KeptFileNotAsRecorded(name);
        return false;
    }
    return true;
}

// The kept file `name` of `place` as OpenKeptFiles opens it: a regular file
// that is not a link, mapped, of the size `recorded` names.
bool OpenKeptFile(const fs::path& place, const char* name, const ContentFingerprint& recorded,
                  std::shared_ptr<const FileBytes>& bytes, std::string& problem)
{
    FileHandle file;
    if (WhatIsAt(place / name) == PlaceHolds::RegularFile)
        file = OpenRegularFile(place / name);
    // -1 stands for a file that could not be opened, which skips the size test and leads to the
    // full read below.
    const long long size = file ? MeasureFile(file.get()) : -1;
    // No file larger than a load reads was ever loaded, so none was replaced and kept.
    if (size >= 0 && (static_cast<std::uint64_t>(size) != recorded.size || size > kMaxLoadedFileSize)) {
        problem = KeptFileNotAsRecorded(name);
        return false;
    }
    // The size test above has bounded the size, so the cast to 32 bits loses nothing.
    if (size >= 0)
        bytes = FileBytes::Read(file.get(), static_cast<std::uint32_t>(size));
    // `bytes` must come in null: a pointer set beforehand would pass here for a file just read.
    if (bytes)
        return true;
    // Missing, not a file, or unreadable: read whole as ReadKeptPair reads
    // it, which says why in its words.
    std::string whole;
    if (!ReadKeptFile(place, name, recorded, whole, problem))
        return false;
    // The full read can still succeed where the first way did not; its bytes are proven by then
    // and are used as a copy.
    bytes = FileBytes::Copy(whole);
    return true;
}

}  // namespace

std::optional<fs::path> HistoryFolderFor(const HistorySettings& settings, const fs::path& folder)
{
    if (!settings.root)
        return std::nullopt;
    std::error_code error;
    // Resolves links in the part of the path that exists, so a folder reached through a link
    // shares the store of the folder itself.
    fs::path absolute = fs::weakly_canonical(fs::absolute(folder, error), error);
    absolute = absolute.lexically_normal();
    // "mods/" names the same folder as "mods".
    if (absolute.filename().empty() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return *settings.root / StoreFolderName(absolute);
}

bool KeepHistoryEntry(const fs::path& history, const fs::path& folder, HistoryEntry& entry, std::string& reason)
{
    std::error_code error;
    fs::create_directories(history, error);
    if (error) {
        reason = Failure("cannot create", history, error);
        return false;
    }
    // Set before the record is written, since the folder's name and the record must hold the same
    // time.
    entry.time = NowNanoseconds();
    entry.place = history / (kMakingPrefix + std::to_string(entry.time));
    // Also false when the folder already exists, so an entry is not filled into another one's
    // folder.
    if (!fs::create_directory(entry.place, error)) {
        reason = Failure("cannot create", entry.place, error);
        return false;
    }
    const bool kept = platform::KeepFileAs(folder / kDefineFileName, entry.place / kDefineFileName, reason) &&
                      platform::KeepFileAs(folder / kSettingsFileName, entry.place / kSettingsFileName, reason) &&
                      platform::CreateFileWith(entry.place / kRecordName, HistoryRecordText(entry), reason);
    // The cleanup reports into `error` and leaves `reason` with the step that failed. After it,
    // `entry.place` names a folder that should be gone.
    if (!kept)
        fs::remove_all(entry.place, error);
    return kept;
}

bool PublishHistoryEntry(const fs::path& making)
{
    // The time comes from the name, so ".making-1700" becomes "1700" in the same parent folder. A
    // rename that fails leaves the entry in making, where EntriesInMaking still finds it.
    const std::optional<std::int64_t> time = EntryTime(making, kMakingPrefix);
    std::error_code error;
    if (time)
        fs::rename(making, making.parent_path() / std::to_string(*time), error);
    return time && !error;
}

std::vector<fs::path> EntriesInMaking(const fs::path& history)
{
    return FoldersNamed(history, kMakingPrefix);
}

std::optional<HistoryEntry> ReadHistoryRecord(const fs::path& place)
{
    const OwnFileText record = ReadOwnFile(place / kRecordName, kHistoryRecordSizeLimit);
    if (record.result != OwnFileText::Result::Read)
        return std::nullopt;
    std::optional<HistoryEntry> entry = ParseHistoryRecord(record.bytes);
    const std::optional<std::int64_t> named = EntryTime(place);
    // An entry in making has no bare time for a name, so `named` is empty and its record is
    // accepted without the comparison.
    if (!entry || (named && *named != entry->time))
        return std::nullopt;
    entry->place = place;
    return entry;
}

std::vector<HistoryEntry> ReadHistory(const fs::path& history)
{
    std::vector<HistoryEntry> entries;
    const std::vector<fs::path> folders = EntryFolders(history);
    // The folders come oldest first and are walked backwards to list the newest first. One without
    // a valid record is left out but stays on disk.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (std::optional<HistoryEntry> entry = ReadHistoryRecord(*it))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

void PruneHistory(const fs::path& history, std::size_t keep)
{
    const std::vector<fs::path> folders = EntryFolders(history);
    std::error_code error;
    // Adding to `i` instead of subtracting from the size avoids unsigned wraparound when there are
    // fewer folders than `keep`. With 23 folders and a `keep` of 20, indexes 0 to 2, the oldest,
    // go. Folders count by name, even if their record does not read.
    for (std::size_t i = 0; i + keep < folders.size(); ++i)
        fs::remove_all(folders[i], error);
}

bool ReadKeptPair(const HistoryEntry& entry, KeptPair& kept, std::string& problem)
{
    // Stops at the first bad file, so `problem` names the define file when both are damaged.
    return ReadKeptFile(entry.place, kDefineFileName, entry.defineBefore, kept.define, problem) &&
           ReadKeptFile(entry.place, kSettingsFileName, entry.settingsBefore, kept.settings, problem);
}

bool OpenKeptFiles(const HistoryEntry& entry, KeptFiles& kept, std::string& problem)
{
    if (!OpenKeptFile(entry.place, kDefineFileName, entry.defineBefore, kept.define, problem))
        return false;
    // So far the define file may have been checked by size alone. Its hash is computed just when
    // the settings file fails, which spares a good pair that cost.
    if (OpenKeptFile(entry.place, kSettingsFileName, entry.settingsBefore, kept.settings, problem))
        return true;
    // A define file that is damaged too is named first, as ReadKeptPair names it.
    if (FingerprintOf(kept.define->text()) != entry.defineBefore)
        problem = KeptFileNotAsRecorded(kDefineFileName);
    return false;
}

bool KeptFilesStandAsFiles(const HistoryEntry& entry)
{
    // Looks at the kind of the two places without opening the files, so it tells nothing about
    // their contents.
    return WhatIsAt(entry.place / kDefineFileName) == PlaceHolds::RegularFile &&
           WhatIsAt(entry.place / kSettingsFileName) == PlaceHolds::RegularFile;
}

std::string KeptPairProblem(const HistoryEntry& entry, const ContentFingerprint& define,
                            const ContentFingerprint& settings)
{
    // The define file is compared first to keep the order in which ReadKeptPair reports.
    if (define != entry.defineBefore)
        return KeptFileNotAsRecorded(kDefineFileName);
    if (settings != entry.settingsBefore)
        return KeptFileNotAsRecorded(kSettingsFileName);
    return {};
}

std::string KeptFileNotAsRecorded(std::string_view name)
{
    return std::string(name) + ": not the bytes its record names";
}

}  // namespace kestrin
