#pragma once

#include "model/memory/LoadedText.h"
#include "model/table/Material.h"
#include "script/Diagnostics.h"
#include "model/table/Outcome.h"
#include "script/FileFingerprint.h"
#include "script/ScriptReader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class LoadRecord;
struct ReadLinesInOrder;

inline constexpr char kDefineFileName[] = "MaterialManagerDefine.con";
inline constexpr char kSettingsFileName[] = "MaterialManagerSettings.con";

// The longest name whose define-file line, "Material.name" with the name in
// double quotes, the reader still accepts when the file is loaded again.
inline constexpr std::size_t kLongestStorableName = 483;

// The whole material table, in define-file order. Ids, names and partner ids
// are not required to differ; every search returns the first match.
//
// The table owns the texts its loads read; its lists view them (see
// PropertyList). A copy of the table shares those texts and keeps its lists
// packed, so copying even a large table costs little.
class MaterialDatabase {
public:
    MaterialDatabase() = default;
    MaterialDatabase(const MaterialDatabase& other);
    MaterialDatabase& operator=(const MaterialDatabase& other);
    MaterialDatabase(MaterialDatabase&&) noexcept = default;
    MaterialDatabase& operator=(MaterialDatabase&&) noexcept = default;
    ~MaterialDatabase() = default;

    const std::vector<Material>& Materials() const { return materials_; }
    // The materials to change in place, outside the loads and the operation
    // steps: for the settings writer, which puts the current ids into every
    // cell's createCell, and for tables built by hand (tests, fuzzers).
    std::vector<Material>& MaterialsToChange() { return materials_; }

    // The first material whose "name" equals `materialName` without regard to case.
    Material* FindMaterialByName(std::string_view materialName);
    const Material* FindMaterialByName(std::string_view materialName) const;

    // Each load reads a file, or bytes in memory that stand for one (see
    // ScriptSource), and can also hand back the file's fingerprint as it was
    // read (see FileFingerprint). A path may have folders in front of the
    // file; the lines a failure prints into `report` name the file alone.

    // Define file: 0 on success, -1 on failure (the table is then empty).
    // The texts of earlier loads go once no copy of the table holds them.
    int LoadDefinitions(const ScriptSource& source, const DiagnosticReport& report = {});
    int LoadDefinitions(const std::filesystem::path& path, FileFingerprint* fingerprint = nullptr)
    {
        return LoadDefinitions(ScriptSource{path, fingerprint, nullptr});
    }
    // The same, keeping in `record` what the load did with each line.
    int LoadDefinitions(const ScriptSource& source, LoadRecord& record, const DiagnosticReport& report = {});

    // Settings file: loads cells into the materials already in the table.
    int LoadSettings(const ScriptSource& source, const DiagnosticReport& report = {});
    int LoadSettings(const std::filesystem::path& path, FileFingerprint* fingerprint = nullptr)
    {
        return LoadSettings(ScriptSource{path, fingerprint, nullptr});
    }
    int LoadSettings(const ScriptSource& source, LoadRecord& record, const DiagnosticReport& report = {});
    // The same as the plain load, every line read in order (see LoadObserver.h).
    int LoadSettings(const ScriptSource& source, ReadLinesInOrder& inOrder, const DiagnosticReport& report = {});

    // The lowest id from 0 to 9999 that no material has, or -1.
    int FindFreeMaterialId() const;
    // The first material other than `material` whose name equals `name`
    // without regard to case.
    const Material* FindOtherMaterialByName(const Material& material, std::string_view name) const;

    // The steps of the open folder's operations (see OpenFolder), which
    // checks every rule first: a step finds its materials by name as
    // FindMaterialByName finds them and does what it is asked, printing its
    // diagnostic lines into `report`. Each returns Done, or, having changed
    // nothing, the outcome for a name no material has (after its line);
    // through the open folder only a copy's or an import's destination that
    // was not created meets it. Ids never change.

    // Appends a material with `wantedId` when no material has it, else with
    // a free id; returns its place, or none when no id is free.
    std::optional<std::size_t> CreateMaterial(std::string_view name, std::int32_t wantedId = -1);
    // Makes the destination a copy of the source, cells included:
    // SourceNotFound or DestinationMissing for a missing name.
    Outcome CopyMaterial(std::string_view sourceName, std::string_view destinationName,
                         const DiagnosticReport& report = {});
    // Makes the destination (created when missing and `createMissing`, with
    // the source's id if it is free) a copy of the material `sourceName` of
    // `other`: its properties, its cells for the partners' namesakes here,
    // and the cells for it that their holders' namesakes here hold. Only the
    // first material of `other` of a name has a namesake, and only the
    // source's cell with itself gives the destination's with itself, so no
    // pair gets two cells. Prints the new id and every cell left out, with
    // why. SourceNotInOther or DestinationMissing for a missing name,
    // CreateFailed when no id is free for the destination.
    Outcome ImportMaterial(const MaterialDatabase& other, std::string_view sourceName,
                           std::string_view destinationName, bool createMissing, const DiagnosticReport& report = {});
    // Sets the name, as given (see OpenFolder::Rename for the names refused).
    Outcome RenameMaterial(std::string_view name, std::string_view newName, const DiagnosticReport& report = {});
    // Removes the material with its cells, and every other material's cells
    // for its id unless another material has that id too.
    Outcome DeleteMaterial(std::string_view name, const DiagnosticReport& report = {});
    // Replaces the first property of `key` or appends one.
    Outcome SetMaterialProperty(std::string_view name, std::string_view key, std::string_view value,
                                const DiagnosticReport& report = {});
    // The same in the material's first cell for the partner's id; without
    // such a cell, appends one as a copy makes cells.
    Outcome SetCellProperty(std::string_view name, std::string_view partnerName, std::string_view key,
                            std::string_view value, const DiagnosticReport& report = {});

    // How many non-blank lines of the loaded files a save does not write
    // again: comments and other commands, properties outside a material or
    // a cell of a material in the table, and a key repeated in a material.
    std::size_t LinesASaveDrops() const { return linesASaveDrops_; }

    // The file (kDefineFileName or kSettingsFileName) whose loaded bytes lost
    // a page to another program since they were read, or nullptr: the table
    // then holds texts that no file had, and may not be saved.
    const char* DamagedFile() const;

private:
    // The loaders, telling `observer` what they do with each line (see LoadObserver.h).
    template <typename Observer>
    int LoadDefinitionsWith(const ScriptSource& source, Observer& observer, const DiagnosticReport& report);
    template <typename Observer>
    int LoadSettingsWith(const ScriptSource& source, Observer& observer, const DiagnosticReport& report);

    std::vector<Material> materials_;
    std::size_t linesASaveDrops_ = 0;
    // The texts of the define load and of the settings loads after it that
    // the lists may view; copies of the table share them.
    std::vector<std::shared_ptr<const LoadedText>> loadedTexts_;
};

// Copies `source` without its double quotes into `destination`, writing at
// most limit + 1 characters.
void StripQuotes(std::string_view source, std::string& destination, std::size_t limit);

}  // namespace kestrin
