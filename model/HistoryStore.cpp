/*
 * Stores the two material files of a mod folder, with a record of the save, in an entry folder
 * named by the time. HistoryFolderFor picks the folder for the entries, KeepHistoryEntry builds
 * one there, and ReadHistory and PruneHistory work on what EntryFolders lists. Nothing is
 * remembered between calls: the disk and the environment are the only state. KeepHistoryEntry must
 * run while the mod folder still holds the old files, because it takes them as they stand.
 */
#include "model/HistoryStore.h"

#include "model/HistoryPlatform.h"
#include "model/MaterialDatabase.h"
#include "script/ByteHasher.h"
#include "script/FileFingerprint.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kestrin {

namespace {

namespace fs = std::filesystem;

constexpr char kRecordName[] = "record";
constexpr char kNewEntryPrefix[] = ".new-";
constexpr std::size_t kDefaultKeep = 20;
// Long enough to recognise the folder, short enough for every file system.
constexpr std::size_t kNamePathLength = 80;

// `digits` is a least width, filled with zeros: 255 gives "00000000000000ff" by default. The
// buffer fits the 16 digits of the largest value and the terminator.
std::string Hex(std::uint64_t value, int digits = 16)
{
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
        // A separator at the start or after another one adds nothing, so "C:/mods" becomes
        // "C_mods".
        if (separator && (name.empty() || name.back() == '_'))
            continue;
        name += separator ? '_' : c;
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    // The front is cut, not the end, because the last folders of a path tell more about it.
    if (name.size() > kNamePathLength)
        name.erase(0, name.size() - kNamePathLength);
    // The hash is taken of the full path, not of the shortened name: "/a/b" and "/a_b" both give
    // "a_b" and differ only here.
    ByteHasher hasher;
    hasher.Update(full.data(), full.size());
    return name + "-" + Hex(hasher.Digest(), 8).substr(0, 8);
}

std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string StateLine(const char* key, const FileState& state)
{
    return std::string(key) + " " + std::to_string(state.size) + " " + Hex(state.hash) + "\n";
}

// ParseRecord reads these lines back and expects seven of them, so a line added here needs a
// branch and a new count there.
std::string RecordText(const HistoryEntry& entry)
{
    return "time " + std::to_string(entry.time) + "\n" + "program " + entry.program + "\n" + "operation " +
           entry.operation + "\n" + StateLine("define-before", entry.defineBefore) +
           StateLine("settings-before", entry.settingsBefore) + StateLine("define-after", entry.defineAfter) +
           StateLine("settings-after", entry.settingsAfter);
}

bool ParseState(std::istringstream& words, FileState& state)
{
    std::string hash;
    if (!(words >> state.size >> hash))
        return false;
    // The whole word has to be hexadecimal: for "12xy" from_chars stops after "12", `end` falls
    // short of the word's end and the state is refused.
    const auto [end, error] = std::from_chars(hash.data(), hash.data() + hash.size(), state.hash, 16);
    return error == std::errc() && end == hash.data() + hash.size();
}

// The record's lines; false when one of them is missing or unreadable.
bool ParseRecord(std::istream& in, HistoryEntry& entry)
{
    int found = 0;
    for (std::string line; std::getline(in, line);) {
        // Only the first blank splits the line, so a program or operation text keeps its own
        // blanks.
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        std::istringstream words(rest);
        bool read = true;
        if (key == "time")
            read = static_cast<bool>(words >> entry.time);
        else if (key == "program")
            entry.program = rest;
        else if (key == "operation")
            entry.operation = rest;
        else if (key == "define-before")
            read = ParseState(words, entry.defineBefore);
        else if (key == "settings-before")
            read = ParseState(words, entry.settingsBefore);
        else if (key == "define-after")
            read = ParseState(words, entry.defineAfter);
        else if (key == "settings-after")
            read = ParseState(words, entry.settingsAfter);
        else
            continue;
        // Lines with an unknown key never get here: they are skipped without being counted.
        if (!read)
            return false;
        ++found;
    }
    return found == 7;
}

bool WriteRecord(const fs::path& path, const HistoryEntry& entry, std::string& reason)
{
    std::ofstream out(path, std::ios::binary);
    out << RecordText(entry);
    // Flushing before the test brings out errors of bytes that were still buffered.
    out.flush();
    if (!out) {
        reason = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string Failure(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return what + " " + path.string() + ": " + error.message();
}

// The leading dot of kNewEntryPrefix hides an entry that is still being built from reading and
// pruning.
bool IsEntryName(const std::string& name)
{
    return !name.empty() && name[0] != '.';
}

// The entry folders of `history`, oldest first (their names are times).
std::vector<fs::path> EntryFolders(const fs::path& history)
{
    std::vector<fs::path> folders;
    std::error_code error;
    // A folder that does not exist gives an empty list, and an error on the way ends the list
    // early.
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        if (IsEntryName(it->path().filename().string()))
            folders.push_back(it->path());
    }
    // Sorting by name is sorting by time because nanosecond counts since 1970 have had 19 digits
    // since 2001.
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

std::optional<fs::path> HistoryFolderFor(const fs::path& folder)
{
    // Only the exact text "off" turns the history off.
    if (const char* switched = std::getenv("KESTRIN_HISTORY"); switched && std::string(switched) == "off")
        return std::nullopt;
    std::optional<fs::path> root = platform::EnvironmentPath("KESTRIN_HISTORY_DIR");
    if (!root || root->empty())
        root = platform::DefaultHistoryRoot();
    if (!root)
        return std::nullopt;
    std::error_code error;
    // Resolving links and relative parts gives one folder the same history whichever way it is
    // named. An empty `folder` means the current one.
    fs::path absolute = fs::weakly_canonical(fs::absolute(folder.empty() ? fs::path(".") : folder, error), error);
    absolute = absolute.lexically_normal();
    // "mods/" names the same folder as "mods".
    if (absolute.filename().empty() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return *root / StoreFolderName(absolute);
}

std::size_t HistoryKeepCount()
{
    const char* text = std::getenv("KESTRIN_HISTORY_KEEP");
    std::size_t keep = 0;
    // Text without leading digits, a negative number or one too large gives the default. "0" is
    // accepted, and PruneHistory then removes every entry.
    if (!text || std::from_chars(text, text + std::char_traits<char>::length(text), keep).ec != std::errc())
        return kDefaultKeep;
    return keep;
}

std::optional<FileState> ReadFileState(const fs::path& path)
{
    FileState state;
    if (!HashFile(path, state.size, state.hash))
        return std::nullopt;
    return state;
}

bool KeepHistoryEntry(const fs::path& history, const fs::path& folder, HistoryEntry& entry, std::string& reason)
{
    std::error_code error;
    fs::create_directories(history, error);
    if (error) {
        reason = Failure("cannot create", history, error);
        return false;
    }
    // The time is both the record's first line and the entry's name. The caller supplies the
    // program, the operation and the four states, which are recorded unchecked.
    entry.time = NowNanoseconds();
    const std::string name = std::to_string(entry.time);
    // Built under a hidden name beside its final place, so the rename stays in one folder and the
    // entry appears complete or not at all.
    const fs::path building = history / (kNewEntryPrefix + name);
    if (!fs::create_directory(building, error)) {
        reason = Failure("cannot create", building, error);
        return false;
    }
    const bool kept = platform::KeepFileAs(folder / kDefineFileName, building / kDefineFileName, reason) &&
                      platform::KeepFileAs(folder / kSettingsFileName, building / kSettingsFileName, reason) &&
                      WriteRecord(building / kRecordName, entry, reason);
    entry.place = history / name;
    if (kept)
        fs::rename(building, entry.place, error);
    if (!kept || error) {
        if (kept)
            reason = Failure("cannot rename", building, error);
        // Takes away whatever part of the entry was made. `reason` is set before this, as the call
        // overwrites `error`.
        fs::remove_all(building, error);
        return false;
    }
    return true;
}

std::vector<HistoryEntry> ReadHistory(const fs::path& history)
{
    std::vector<HistoryEntry> entries;
    const std::vector<fs::path> folders = EntryFolders(history);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::ifstream in(*it / kRecordName, std::ios::binary);
        HistoryEntry entry;
        entry.place = *it;
        // A folder without a readable record is left out here, yet it still counts as an entry in
        // PruneHistory.
        if (in && ParseRecord(in, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

void PruneHistory(const fs::path& history, std::size_t keep)
{
    const std::vector<fs::path> folders = EntryFolders(history);
    std::error_code error;
    // Adding `keep` to `i` avoids subtracting below zero: 23 folders with `keep` 20 lose the
    // oldest three, and 3 folders lose none.
    for (std::size_t i = 0; i + keep < folders.size(); ++i)
        fs::remove_all(folders[i], error);
}

}  // namespace kestrin
