#pragma once

#include "model/Material.h"
#include "script/FileFingerprint.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

inline constexpr char kDefineFileName[] = "MaterialManagerDefine.con";
inline constexpr char kSettingsFileName[] = "MaterialManagerSettings.con";

// The longest name whose define-file line, "Material.name" with the name in
// double quotes, the reader still accepts when the file is loaded again.
inline constexpr std::size_t kLongestStorableName = 483;

// The whole material table, in define-file order. Ids, names and partner ids
// are not required to differ; every search returns the first match.
class MaterialDatabase {
public:
    std::vector<Material> materials;

    // The first material whose "name" equals `materialName` without regard to case.
    Material* FindMaterialByName(std::string_view materialName);
    const Material* FindMaterialByName(std::string_view materialName) const;

    // Each load and save can also hand back the file's fingerprint as it was
    // read or written (see FileFingerprint).

    // Define file: 0 on success, -1 on failure (the table is then empty).
    int LoadDefinitions(const std::string& path, FileFingerprint* fingerprint = nullptr);
    int SaveDefinitions(const std::string& path, FileFingerprint* fingerprint = nullptr) const;

    // Settings file: loads cells into the materials already in the table.
    int LoadSettings(const std::string& path, FileFingerprint* fingerprint = nullptr);
    // Also rewrites every cell's first "createCell" to the current ids.
    int SaveSettings(const std::string& path, FileFingerprint* fingerprint = nullptr);

    // The lowest id from 0 to 9999 that no material has, or -1.
    int FindFreeMaterialId() const;
    // Appends a material with a free id; returns its index, or -1.
    int CreateMaterial(std::string_view name);
    // Makes the destination a copy of the source, cells included: 0, or -1.
    int CopyMaterial(std::string_view sourceName, std::string_view destinationName);
};

// Copies `source` without its double quotes into `destination`, writing at
// most limit + 1 characters.
void StripQuotes(std::string_view source, std::string& destination, std::size_t limit);

}  // namespace kestrin
