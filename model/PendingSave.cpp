#include "model/PendingSave.h"

#include "model/FolderLock.h"
#include "model/MaterialFilesSave.h"
#include "model/MaterialFileContents.h"
#include "model/SafeFileWriter.h"
#include "script/FileFingerprint.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kestrin {

namespace {

constexpr char kRecordHeader[] = "Kestrin pending save 1";

std::filesystem::path Absolute(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::absolute(path.empty() ? std::filesystem::path(".") : path, ignored).lexically_normal();
}

// A new file in the folder is named by its name alone, so that the record
// holds wherever the folder is reached from; one elsewhere (beside the file
// a symbolic link points to) by its whole path.
std::filesystem::path AsRecorded(const std::filesystem::path& folder, const std::filesystem::path& newPath)
{
    const std::filesystem::path whole = Absolute(newPath);
    const bool inFolder = whole.parent_path() == Absolute(MaterialFilePath(folder, kDefineFileName)).parent_path();
    return inFolder ? whole.filename() : whole;
}

// One line per file: its name, the new file's size and hash, the new file's path (to the line's end).
std::string RecordLine(const std::filesystem::path& folder, const char* fileName, const PendingFile& file)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64 " ", file.size, file.hash);
    const std::u8string path = AsRecorded(folder, file.newPath).u8string();
    return fileName + std::string(numbers) + std::string(path.begin(), path.end()) + "\r\n";
}

std::optional<PendingFile> ParseRecordLine(const std::filesystem::path& folder, const std::string& line,
                                           const char* fileName)
{
    std::istringstream in(line);
    std::string name;
    PendingFile file;
    in >> name >> file.size >> std::hex >> file.hash;
    std::string path;
    if (!in || name != fileName || in.get() != ' ' || !std::getline(in, path))
        return std::nullopt;
    if (!path.empty() && path.back() == '\r')
        path.pop_back();
    if (path.empty())
        return std::nullopt;
    file.newPath = std::filesystem::path(std::u8string(path.begin(), path.end()));
    if (file.newPath.is_relative())
        file.newPath = MaterialFilePath(folder, "") / file.newPath;
    return file;
}

// The record, or nullopt when the file is there but cannot be read as one.
std::optional<PendingSave> ReadRecord(const std::filesystem::path& folder)
{
    std::ifstream in(PendingRecordPath(folder), std::ios::binary);
    std::string header, define, settings;
    if (!std::getline(in, header) || !std::getline(in, define) || !std::getline(in, settings))
        return std::nullopt;
    if (!header.empty() && header.back() == '\r')
        header.pop_back();
    std::optional<PendingFile> defineFile = ParseRecordLine(folder, define, kDefineFileName);
    std::optional<PendingFile> settingsFile = ParseRecordLine(folder, settings, kSettingsFileName);
    if (header != kRecordHeader || !defineFile || !settingsFile)
        return std::nullopt;
    return PendingSave{*defineFile, *settingsFile};
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

void RemoveFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool FileHolds(const std::filesystem::path& path, const PendingFile& expected)
{
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    return HashFile(path, size, hash) && size == expected.size && hash == expected.hash;
}

Outcome Stuck(std::string what, std::string reason = {})
{
    return {Outcome::Kind::PendingSaveStuck, kSettingsFileName, 0, std::move(what), std::move(reason)};
}

// With the lock held, nothing else is saving: a record means a killed save.
Outcome FinishRecordedSave(const std::filesystem::path& folder, const PendingSave& pending)
{
    // A rename takes the new file's name away in the same step that puts it
    // in place: while it is there, the define file is the old one.
    if (Exists(pending.define.newPath)) {
        RemoveFile(pending.define.newPath);
        RemoveFile(pending.settings.newPath);
        RemovePendingSave(folder);
        return Done();
    }
    const std::filesystem::path settings = MaterialFilePath(folder, kSettingsFileName);
    if (FileHolds(settings, pending.settings)) {
        RemovePendingSave(folder);
        return Done();
    }
    if (!Exists(pending.settings.newPath))
        return Stuck("missing");
    if (!FileHolds(pending.settings.newPath, pending.settings))
        return Stuck("changed");
    if (std::string reason; !ReplaceWith(pending.settings.newPath, settings, reason))
        return Stuck("not replaced", std::move(reason));
    RemovePendingSave(folder);
    return {Outcome::Kind::PendingSaveFinished, kSettingsFileName, 0, {}, {}};
}

}  // namespace

bool WritePendingSave(const std::filesystem::path& folder, const PendingSave& pending, std::string& reason)
{
    const std::filesystem::path path = PendingRecordPath(folder);
    SafeFileWriter record(path);
    if (record.Open()) {
        record.Write(std::string(kRecordHeader) + "\r\n");
        record.Write(RecordLine(folder, kDefineFileName, pending.define));
        record.Write(RecordLine(folder, kSettingsFileName, pending.settings));
        if (record.Commit()) {
            HidePendingRecord(path);
            return true;
        }
    }
    reason = record.failureReason();
    return false;
}

void RemovePendingSave(const std::filesystem::path& folder)
{
    RemoveFile(PendingRecordPath(folder));
}

std::vector<std::filesystem::path> FilesNamedByPendingSave(const std::filesystem::path& folder)
{
    const std::filesystem::path recordPath = PendingRecordPath(folder);
    if (!Exists(recordPath))
        return {};
    const std::optional<PendingSave> pending = ReadRecord(folder);
    if (!pending)
        return {};
    return {pending->define.newPath, pending->settings.newPath};
}

Outcome FinishPendingSave(const std::filesystem::path& folder, const std::function<void()>& onWaiting)
{
    const std::filesystem::path recordPath = PendingRecordPath(folder);
    if (!Exists(recordPath))
        return Done();
    const FolderLock lock(folder.empty() ? std::filesystem::path(".") : folder, onWaiting);
    if (!lock.held())
        return Stuck("locked", lock.failureReason());
    if (!Exists(recordPath))
        return Done();  // the save that held the lock finished
    const std::optional<PendingSave> pending = ReadRecord(folder);
    if (!pending)
        return Stuck("unreadable");
    return FinishRecordedSave(folder, *pending);
}

}  // namespace kestrin
