// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by "MaterialManager.createCell <owner id> <partner id>".
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/FlatIndex.h"
#include "model/LoadedText.h"
#include "model/ParseId.h"
#include "model/SaveFile.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

namespace {

constexpr std::string_view kSettingsPrefix = "MaterialManager.";
constexpr std::string_view kSettingsHeader =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n";

// What a createCell line needs in one step: the first material with the
// owner id, then that material's first cell for the partner id
// (Material::FindOrAddCell), without scanning either list. Each material's
// cells get their own index, small enough to stay in the cache while the
// file fills that material.
//
// It also notes what a load changes, so that a load whose file turns out to
// be unreadable half-way can leave every material as it was.
class CellFinder {
public:
    explicit CellFinder(std::vector<Material>& materials)
        : materials_(materials), byId_(materials.size()), byPartner_(materials.size()),
          oldCellCount_(materials.size(), 0)
    {
        for (std::size_t i = 0; i < materials.size(); ++i)
            byId_.InsertFirst(IdKey(materials[i].id), static_cast<std::uint32_t>(i));
    }

    // The cell for `partnerId` of the first material with `ownerId`, added
    // when the material has none; nullptr when no material has that id.
    MaterialCell* FindOrAddCell(std::int32_t ownerId, std::int32_t partnerId)
    {
        const std::uint32_t* owner = byId_.Find(IdKey(ownerId));
        if (!owner)
            return nullptr;
        auto& cells = materials_[*owner].cells;
        std::unique_ptr<FlatIndex>& byPartner = byPartner_[*owner];
        if (!byPartner) {
            touched_.push_back(*owner);
            oldCellCount_[*owner] = static_cast<std::uint32_t>(cells.size());
            // Files tend to give each material about as many cells as the
            // ones before it; room for that many spares the list and its
            // index growing (and being copied and faulted in) step by step.
            const std::size_t expected = added_ / touched_.size() + 1;
            cells.reserve(cells.size() + expected);
            // Cells from before this load count as well.
            byPartner = std::make_unique<FlatIndex>(cells.size() + expected);
            for (std::size_t i = 0; i < cells.size(); ++i)
                byPartner->InsertFirst(IdKey(cells[i].partnerId), static_cast<std::uint32_t>(i));
        }
        if (const std::uint32_t* cell = byPartner->Find(IdKey(partnerId))) {
            MaterialCell& found = cells[*cell];
            if (*cell < oldCellCount_[*owner])
                reopened_.push_back({*owner, *cell, static_cast<std::uint32_t>(found.properties.size())});
            return &found;
        }
        ++added_;
        byPartner->InsertFirst(IdKey(partnerId), static_cast<std::uint32_t>(cells.size()));
        MaterialCell& cell = cells.emplace_back();
        cell.partnerId = partnerId;
        return &cell;
    }

    // Takes back every cell and property this load added.
    void Undo()
    {
        for (auto change = reopened_.rbegin(); change != reopened_.rend(); ++change)
            materials_[change->material].cells[change->cell].properties.Truncate(change->count);
        for (const std::uint32_t material : touched_)
            materials_[material].cells.resize(oldCellCount_[material]);
    }

private:
    struct Reopened {
        std::uint32_t material;
        std::uint32_t cell;
        std::uint32_t count;  // properties before this load
    };

    static std::uint32_t IdKey(std::int32_t id) { return static_cast<std::uint32_t>(id); }

    std::vector<Material>& materials_;
    FlatIndex byId_;
    std::vector<std::unique_ptr<FlatIndex>> byPartner_;
    std::vector<std::uint32_t> touched_;        // materials given cells, in order
    std::vector<std::uint32_t> oldCellCount_;   // their cell counts before this load
    std::vector<Reopened> reopened_;
    std::size_t added_ = 0;  // cells that this load added
};

// Writes the header and every cell, putting the current ids into each
// cell's createCell on the way.
void WriteCells(std::vector<Material>& materials, SafeFileWriter& file)
{
    file.Write(kSettingsHeader);
    std::string ids;
    // The cells' lines go to the writer in pieces of about this size.
    constexpr std::size_t kPieceSize = std::size_t{64} << 10;
    std::string lines;
    lines.reserve(kPieceSize + 4096);
    char number[16];
    for (Material& material : materials) {
        const char* ownerEnd = std::to_chars(number, number + sizeof number, material.id).ptr;
        const std::string owner(number, static_cast<std::size_t>(ownerEnd - number));
        for (MaterialCell& cell : material.cells) {
            // "%d %d": the owner's id and the partner's.
            const char* partnerEnd = std::to_chars(number, number + sizeof number, cell.partnerId).ptr;
            ids.assign(owner).append(1, ' ').append(number, static_cast<std::size_t>(partnerEnd - number));
            cell.properties.SetValue("createCell", ids);
            cell.properties.AppendLines(lines, kSettingsPrefix);
            if (lines.size() >= kPieceSize) {
                file.Write(lines);
                lines.clear();
            }
        }
    }
    file.Write(lines);
}

}  // namespace

int MaterialDatabase::LoadSettings(const std::string& path, FileFingerprint* fingerprint)
{
    ScriptStream stream;
    if (stream.Open(path, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }
    // Lines are applied as they are read. A file that cannot be read to its
    // end leaves every material as it was: what was applied is taken back.
    const LoadedTextHolder text;
    CellFinder finder(materials);
    const auto unreadable = [&] {
        finder.Undo();
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    };

    MaterialCell* current = nullptr;
    std::vector<std::string_view> tokens;
    std::string joined;
    int read = 0;
    while ((read = stream.Next(tokens)) == 1) {
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kSettingsPrefix))
            continue;
        const std::string_view key = tokens[0].substr(kSettingsPrefix.size());
        if (EqualsNoCase(key, "createCell")) {
            current = nullptr;
            if (tokens.size() < 3) {
                // Only a file that reads to its end gets this far.
                if (stream.Finish() != 0)
                    return unreadable();
                PrintDiagnostic("ERROR! not enough arguments (3) on .createCell setting\n");
                return -1;
            }
            current = finder.FindOrAddCell(ParseId(tokens[1]), ParseId(tokens[2]));
        }
        if (!current)
            continue;
        current->properties.AppendLoaded(*text, key, JoinedTokens(tokens, 1, joined));
    }
    if (read < 0)
        return unreadable();
    return 0;
}

int MaterialDatabase::SaveSettings(const std::string& path, FileFingerprint* fingerprint)
{
    return SaveFile(path, fingerprint, [this](SafeFileWriter& file) { WriteCells(materials, file); });
}

}  // namespace kestrin
