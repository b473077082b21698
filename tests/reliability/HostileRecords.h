#pragma once

// Files that a mod folder from anyone can hold at the name of Kestrin's
// pending record, each aimed at a file outside the folder or at the user's
// own pair. A start that may repair must act on none of them.

#include "model/MaterialFileContents.h"
#include "model/PendingSave.h"
#include "script/FileFingerprint.h"
#include "tests/TestSupport.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin::test {

// The places a crafted record aims at: a folder beside the mod folder with
// two victims and a sibling mod's settings file.
struct HostileScene {
    std::filesystem::path folder;   // the mod folder opened
    std::filesystem::path outside;  // beside it
};

struct HostileRecord {
    const char* name;
    const char* why;  // what the line that ignores it says in its parentheses
    std::function<void(const HostileScene& scene)> plant;
};

inline std::string RecordLineFor(const char* fileName, std::uint64_t size, std::uint64_t hash, const std::string& named)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64 " ", size, hash);
    return fileName + std::string(numbers) + named + "\r\n";
}

inline std::string RecordNaming(const std::string& defineNamed, const std::string& settingsNamed,
                                const std::filesystem::path& settingsBytesFrom = {})
{
    std::uint64_t size = 1;
    std::uint64_t hash = 0;
    if (!settingsBytesFrom.empty())
        HashFile(settingsBytesFrom, size, hash);
    return "Kestrin pending save 1\r\n" + RecordLineFor(kDefineFileName, 1, 0, defineNamed) +
           RecordLineFor(kSettingsFileName, size, hash, settingsNamed);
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
        {"the folder's own files", kNotOursDefine,
         [](const HostileScene& s) { PlantRecord(s, RecordNaming(kDefineFileName, kSettingsFileName)); }},
        {"a sibling mod's settings file with its size and hash", kNotOursSettings,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(".MaterialManagerDefine.con.kestrin-AbC123",
                                         "../outside/sibling/MaterialManagerSettings.con",
                                         s.outside / "sibling" / kSettingsFileName));
         }},
        {"the define file with its own size and hash as the settings file's new file", kNotOursSettings,
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(".MaterialManagerDefine.con.kestrin-AbC123", kDefineFileName,
                                         s.folder / kDefineFileName));
         }},
        {"new files that are links out of the folder", "a file it names is a symbolic link",
         [](const HostileScene& s) {
             fs::create_symlink(s.outside / "victimA", s.folder / ".MaterialManagerDefine.con.kestrin-AbC123");
             fs::create_symlink(s.outside / "victimB", s.folder / ".MaterialManagerSettings.con.kestrin-AbC123");
             PlantRecord(s, RecordNaming(".MaterialManagerDefine.con.kestrin-AbC123",
                                         ".MaterialManagerSettings.con.kestrin-AbC123", s.outside / "victimB"));
         }},
        {"a link as the record", "a symbolic link",
         [](const HostileScene& s) { fs::create_symlink(s.outside / "victimA", PendingRecordPath(s.folder)); }},
        {"a folder in its place", "a folder",
         [](const HostileScene& s) { fs::create_directory(PendingRecordPath(s.folder)); }},
        {"a FIFO in its place", "not a regular file",
         [](const HostileScene& s) { mkfifo(PendingRecordPath(s.folder).c_str(), 0600); }},
        {"a record of 2 GB", "larger than 4096 bytes",
         [](const HostileScene& s) {
             PlantRecord(s, RecordNaming(".MaterialManagerDefine.con.kestrin-AbC123",
                                         ".MaterialManagerSettings.con.kestrin-AbC123"));
             fs::resize_file(PendingRecordPath(s.folder), std::uint64_t{2} << 30);  // sparse: no disk used
         }},
        {"garbage", kNotARecord,
         [](const HostileScene& s) { PlantRecord(s, std::string("\x7f" "ELF\0\1\2garbage\r\n\r\n", 18)); }},
        {"another version's record", kNotARecord,
         [](const HostileScene& s) {
             std::string record = RecordNaming(".MaterialManagerDefine.con.kestrin-AbC123",
                                               ".MaterialManagerSettings.con.kestrin-AbC123");
             record.replace(record.find(" 1\r\n"), 2, " 2");
             PlantRecord(s, record);
         }},
    };
    return records;
}

}  // namespace kestrin::test
