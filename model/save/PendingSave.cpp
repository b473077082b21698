#include "model/save/PendingSave.h"

#include "model/save/FolderLock.h"
#include "model/save/RecordFields.h"
#include "model/format/MaterialFileContents.h"
#include "model/disk/FolderFilePath.h"
#include "model/table/MaterialDatabase.h"
#include "model/disk/OwnFiles.h"
#include "model/disk/SafeFileWriter.h"
#include "model/disk/SafeFileWriterPlatform.h"
#include "script/FileFingerprint.h"
#include "script/FileNameText.h"

#include <system_error>

namespace kestrin {

namespace {

constexpr std::string_view kRecordHeader = "Kestrin pending save 1";
constexpr char kNotARecord[] = "not in the format of a record";

// One line per file: its name, the new file's size and hash, the new file's bare name.
std::string RecordLine(const char* fileName, const PendingFile& file)
{
    return std::string(fileName) + " " + std::to_string(file.content.size) + " " + HashText(file.content.hash) + " " +
           FileNameText(file.newPath) + "\r\n";
}

// Takes the text up to the next CR LF off `rest`.
bool TakeLine(std::string_view& rest, std::string_view& line)
{
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos)
        return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    return true;
}

// Takes a field and the one blank after it off `rest`.
bool TakeField(std::string_view& rest, std::string_view& field)
{
    const std::size_t end = rest.find(' ');
    if (end == 0 || end == std::string_view::npos)
        return false;
    field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

std::optional<PendingFile> ParseRecordLine(std::string_view line, const char* fileName, std::string& why)
{
    std::string_view name, size, hash;
    PendingFile file;
    const bool fields = TakeField(line, name) && TakeField(line, size) && TakeField(line, hash);
    const std::string_view newName = line;  // the rest of the line
    if (!fields || newName.empty() || newName.find(' ') != std::string_view::npos || name != fileName ||
        !ParseDecimal(size, file.content.size) || !ParseHashText(hash, file.content.hash)) {
        why = kNotARecord;
        return std::nullopt;
    }
    file.newPath = std::filesystem::path(std::u8string(newName.begin(), newName.end()));
    if (!platform::IsNewFileNameOf(file.newPath, fileName)) {
        why = std::string("it names a file that is not a new ") + fileName + " of Kestrin's";
        return std::nullopt;
    }
    return file;
}

bool FileHolds(const std::filesystem::path& path, const PendingFile& expected)
{
    return HashFile(path) == expected.content;
}

void RemoveOwnFile(const std::filesystem::path& path, FileSystem& files = SystemFiles())
{
    if (WhatIsAt(path) == PlaceHolds::RegularFile)
        files.Remove(path);
}

// What a start finds at the record's name, and what it may do about it.
struct Finding {
    enum class State {
        NoRecord,
        Ignored,      // not a proven record: nothing is acted on
        NotReplaced,  // killed before the first replace: drop the new files and the record
        Completed,    // killed after both replaces: drop the record
        Finishable,   // killed between them: put the settings file's new file in place
        Stuck,        // killed between them, and the rest cannot be done
    };
    State state = State::NoRecord;
    Outcome outcome;
    PendingSave record;
};

Finding Ignored(const std::filesystem::path& folder, std::string why)
{
    return {Finding::State::Ignored,
            {Outcome::Kind::PendingRecordIgnored, FileNameText(PendingRecordPath(folder)), 0, std::move(why), {}},
            {}};
}

Finding Stuck(const PendingSave& record, std::string what, std::string reason = {})
{
    return {Finding::State::Stuck,
            {Outcome::Kind::PendingSaveStuck, kSettingsFileName, 0, std::move(what), std::move(reason)},
            record};
}

// The record, proven, with its new files' places in the folder.
Finding ReadProvenRecord(const std::filesystem::path& folder)
{
    const OwnFileText text = ReadOwnFile(PendingRecordPath(folder), kPendingRecordLimit);
    if (text.result == OwnFileText::Result::Missing)
        return {};
    if (text.result == OwnFileText::Result::Refused)
        return Ignored(folder, text.why);
    std::string why;
    std::optional<PendingSave> record = ParsePendingRecord(text.bytes, why);
    if (!record)
        return Ignored(folder, why);
    for (PendingFile* file : {&record->define, &record->settings}) {
        file->newPath = MaterialFilePath(folder, file->newPath);
        if (const PlaceHolds holds = WhatIsAt(file->newPath);
            holds != PlaceHolds::Nothing && holds != PlaceHolds::RegularFile)
            return Ignored(folder, std::string("a file it names is ") + DescribePlace(holds));
    }
    return {Finding::State::NoRecord, {}, *record};
}

// With the lock held, nothing else is saving: a proven record means a killed save.
Finding Assess(const std::filesystem::path& folder)
{
    Finding found = ReadProvenRecord(folder);
    if (found.state == Finding::State::Ignored || found.record.define.newPath.empty())
        return found;
    const PendingSave& record = found.record;
    // A rename takes the new file's name away in the same step that puts it
    // in place: while it is there, the define file is the old one.
    if (WhatIsAt(record.define.newPath) == PlaceHolds::RegularFile)
        return {Finding::State::NotReplaced, {}, record};
    const std::filesystem::path settings = MaterialFilePath(folder, kSettingsFileName);
    if (FileHolds(settings, record.settings))
        return {Finding::State::Completed, {}, record};
    if (WhatIsAt(record.settings.newPath) == PlaceHolds::Nothing)
        return Stuck(record, "missing");
    if (!FileHolds(record.settings.newPath, record.settings))
        return Stuck(record, "changed");
    // What the settings file's link leads to lies outside the folder.
    if (WhatIsAt(settings) == PlaceHolds::Link)
        return Stuck(record, "not replaced", DescribePlace(PlaceHolds::Link));
    return {Finding::State::Finishable, {}, record};
}

Outcome Act(const std::filesystem::path& folder, const Finding& found)
{
    switch (found.state) {
    case Finding::State::NoRecord:
        return Done();
    case Finding::State::Ignored:
    case Finding::State::Stuck:
        return found.outcome;
    case Finding::State::NotReplaced:
        RemoveOwnFile(found.record.define.newPath);
        RemoveOwnFile(found.record.settings.newPath);
        RemovePendingSave(folder);
        return Done();
    case Finding::State::Completed:
        RemovePendingSave(folder);
        return Done();
    case Finding::State::Finishable:
        break;
    }
    const std::filesystem::path settings = MaterialFilePath(folder, kSettingsFileName);
    if (std::string reason; !ReplaceWith(found.record.settings.newPath, settings, reason))
        return Stuck(found.record, "not replaced", std::move(reason)).outcome;
    RemovePendingSave(folder);
    return {Outcome::Kind::PendingSaveFinished, kSettingsFileName, 0, {}, {}};
}

}  // namespace

std::string FormatPendingRecord(const PendingSave& pending)
{
    return std::string(kRecordHeader) + "\r\n" + RecordLine(kDefineFileName, pending.define) +
           RecordLine(kSettingsFileName, pending.settings);
}

std::optional<PendingSave> ParsePendingRecord(std::string_view bytes, std::string& why)
{
    std::string_view header, define, settings;
    if (bytes.size() > kPendingRecordLimit || !TakeLine(bytes, header) || header != kRecordHeader ||
        !TakeLine(bytes, define) || !TakeLine(bytes, settings) || !bytes.empty()) {
        why = kNotARecord;
        return std::nullopt;
    }
    std::optional<PendingFile> defineFile = ParseRecordLine(define, kDefineFileName, why);
    if (!defineFile)
        return std::nullopt;
    std::optional<PendingFile> settingsFile = ParseRecordLine(settings, kSettingsFileName, why);
    if (!settingsFile)
        return std::nullopt;
    return PendingSave{*defineFile, *settingsFile};
}

bool WritePendingSave(const std::filesystem::path& folder, const PendingSave& pending, std::string& reason,
                      FileSystem& files)
{
    const std::filesystem::path path = PendingRecordPath(folder);
    SafeFileWriter record(path, files);
    if (record.Open()) {
        record.Write(FormatPendingRecord(pending));
        if (record.Complete() && record.PlaceNew()) {
            HidePendingRecord(path);
            return true;
        }
    }
    reason = record.failureReason();
    return false;
}

void RemovePendingSave(const std::filesystem::path& folder, FileSystem& files)
{
    RemoveOwnFile(PendingRecordPath(folder), files);
}

std::vector<std::filesystem::path> FilesNamedByPendingSave(const std::filesystem::path& folder)
{
    const Finding found = ReadProvenRecord(folder);
    if (found.record.define.newPath.empty())
        return {};
    return {found.record.define.newPath, found.record.settings.newPath};
}

Outcome FinishPendingSave(const std::filesystem::path& folder, const std::function<void()>& onWaiting)
{
    if (WhatIsAt(PendingRecordPath(folder)) == PlaceHolds::Nothing)
        return Done();
    const FolderLock lock(folder, onWaiting);
    if (!lock.held())
        return Stuck({}, "locked",
                     lock.failedFile().empty() ? lock.failureReason() : lock.failedFile() + ": " + lock.failureReason())
            .outcome;
    return Act(folder, Assess(folder));  // no record any more: the save that held the lock finished
}

Outcome InspectPendingSave(const std::filesystem::path& folder)
{
    if (WhatIsAt(PendingRecordPath(folder)) == PlaceHolds::Nothing)
        return Done();
    const Finding found = Assess(folder);
    if (found.state == Finding::State::Ignored || found.state == Finding::State::Stuck)
        return found.outcome;
    return Done();
}

}  // namespace kestrin
