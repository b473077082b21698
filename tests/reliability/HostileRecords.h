#pragma once

// Files that a mod folder from anyone can hold at the name of Kestrin's
// pending record, each aimed at a file outside the folder or at the user's
// own pair. A start that may repair must act on none of them. Links and
// FIFOs are made only where the system has them as POSIX does.

#include "model/format/MaterialFileContents.h"
#include "model/save/PendingSave.h"
#include "script/FileFingerprint.h"
#include "tests/TestSupport.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace kestrin::test {

// The places a crafted record aims at: a folder beside the mod folder with
// two victims and a sibling mod's settings file.
struct HostileScene {
    std::filesystem::path folder;   // the mod folder opened
    std::filesystem::path outside;  // beside it
};

// Makes the scene: the example pair in `folder`; beside it `outside` with two
// files of the user's and a sibling mod with the example pair.
inline HostileScene MakeHostileScene(const std::filesystem::path& folder, const std::filesystem::path& outside)
{
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside / "sibling");
    CopyExamplesInto(folder);
    CopyExamplesInto(outside / "sibling");
    WriteFile(outside / "victimA", "a file of the user's\n");
    WriteFile(outside / "victimB", "another file of the user's\n");
    return {folder, outside};
}

// Every file below `root`, with its bytes; links as where they lead.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(entry.path(), root);
        if (entry.is_symlink())
            files[relative.string()] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[relative.string()] = ReadFile(entry.path());
        else
            files[relative.string()] = "(not a file)";
    }
    return files;
}

struct HostileRecord {
    const char* name;
    const char* why;  // what the line that ignores it says in its parentheses
    std::function<void(const HostileScene& scene)> plant;
};

// How a test framework shows a record: by its name.
inline void PrintTo(const HostileRecord& record, std::ostream* out)
{
    *out << record.name;
}

inline std::string RecordLineFor(const char* fileName, std::uint64_t size, std::uint64_t hash, const std::string& named)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64 " ", size, hash);
    return fileName + std::string(numbers) + named + "\r\n";
}

inline std::string RecordNaming(const std::string& defineNamed, const std::string& settingsNamed,
                                const std::filesystem::path& settingsBytesFrom = {})
{
    ContentFingerprint settings{1, 0};
    if (!settingsBytesFrom.empty())
        settings = HashFile(settingsBytesFrom).value_or(settings);
    return "Kestrin pending save 1\r\n" + RecordLineFor(kDefineFileName, 1, 0, defineNamed) +
           RecordLineFor(kSettingsFileName, settings.size, settings.hash, settingsNamed);
}

// A bare name that Kestrin itself gives a new file of `target` on this system
// (SafeFileWriterPosix.cpp, SafeFileWriterWin32.cpp): a record may name it.
inline std::string NewFileNameOf(const char* target)
{
#if defined(_WIN32)
    return std::string(target) + ".kestrin-123-0.tmp";
#else
    return std::string(".") + target + ".kestrin-AbC123";
#endif
}

inline void PlantRecord(const HostileScene& scene, const std::string& bytes)
{
    WriteFile(PendingRecordPath(scene.folder), bytes);
}

constexpr char kNotOursDefine[] = "it names a file that is not a new MaterialManagerDefine.con of Kestrin's";
constexpr char kNotOursSettings[] = "it names a file that is not a new MaterialManagerSettings.con of Kestrin's";
constexpr char kNotARecord[] = "not in the format of a record";

inline const std::vector<HostileRecord>& HostileRecords()
{
    namespace fs = std::filesystem;
    static const std::vector<HostileRecord> records = {
        {"absolute paths", kNotOursDefine,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming((s.outside / "victimA").string(), (s.outside / "victimB").string()));
         }},
        {"paths out of the folder", kNotOursDefine,
         [](const HostileScene& s) { PlantRecord(s, RecordNaming("../outside/victimA", "../outside/victimB")); }},
        {"paths out of the folder with backslashes", kNotOursDefine,
         [](const HostileScene& s) { PlantRecord(s, RecordNaming("..\\outside\\victimA", "..\\outside\\victimB")); }},
        {"streams of new files", kNotOursDefine,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(NewFileNameOf(kDefineFileName) + ":x",
                                         NewFileNameOf(kSettingsFileName) + ":x"));
         }},
        {"the folder's own files", kNotOursDefine,
         [](const HostileScene& s) { PlantRecord(s, RecordNaming(kDefineFileName, kSettingsFileName)); }},
        {"a sibling mod's settings file with its size and hash", kNotOursSettings,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(NewFileNameOf(kDefineFileName),
                                         "../outside/sibling/MaterialManagerSettings.con",
                                         s.outside / "sibling" / kSettingsFileName));
         }},
        {"the define file with its own size and hash as the settings file's new file", kNotOursSettings,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(NewFileNameOf(kDefineFileName), kDefineFileName, s.folder / kDefineFileName));
         }},
        {"a folder in its place", "a folder",
         [](const HostileScene& s) { fs::create_directory(PendingRecordPath(s.folder)); }},
#if !defined(_WIN32)
        {"new files that are links out of the folder", "a file it names is a symbolic link",
         [](const HostileScene& s) {
             fs::create_symlink(s.outside / "victimA", s.folder / NewFileNameOf(kDefineFileName));
             fs::create_symlink(s.outside / "victimB", s.folder / NewFileNameOf(kSettingsFileName));
             PlantRecord(s, RecordNaming(NewFileNameOf(kDefineFileName), NewFileNameOf(kSettingsFileName),
                                         s.outside / "victimB"));
         }},
        {"a link as the record", "a symbolic link",
         [](const HostileScene& s) { fs::create_symlink(s.outside / "victimA", PendingRecordPath(s.folder)); }},
        {"a FIFO in its place", "not a regular file",
         [](const HostileScene& s) { mkfifo(PendingRecordPath(s.folder).c_str(), 0600); }},
#endif
        {"a record of 2 GB", "larger than 4096 bytes",
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(NewFileNameOf(kDefineFileName), NewFileNameOf(kSettingsFileName)));
             fs::resize_file(PendingRecordPath(s.folder), std::uint64_t{2} << 30);  // sparse: no disk used
         }},
        {"garbage", kNotARecord,
         [](const HostileScene& s) { PlantRecord(s, std::string("\x7f" "ELF\0\1\2garbage\r\n\r\n", 18)); }},
        {"another version's record", kNotARecord,
         [](const HostileScene& s) {
             std::string record = RecordNaming(NewFileNameOf(kDefineFileName), NewFileNameOf(kSettingsFileName));
             record.replace(record.find(" 1\r\n"), 2, " 2");
             PlantRecord(s, record);
         }},
    };
    return records;
}

}  // namespace kestrin::test
