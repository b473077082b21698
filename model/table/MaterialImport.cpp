#include "model/table/MaterialDatabase.h"

#include "model/table/MaterialIndex.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kestrin {

namespace {

// A material as the import's lines name it: its name, or its id.
std::string Label(const Material* material, std::int32_t id)
{
    const std::optional<std::string_view> name = material ? material->Name() : std::nullopt;
    return name ? std::string(*name) : "id " + std::to_string(id);
}

// Why an imported cell is left out.
constexpr char kNoNamesake[] = "no material of that name here";
constexpr char kNotFirstOfItsName[] = "another material of that name comes first in the other folder";
// Only the source's cell with itself becomes the destination's with itself.
constexpr char kNamesakeIsDestination[] = "its namesake here is the destination";

void PrintLeftOut(const std::string& owner, const std::string& partner, const char* reason, const DiagnosticReport& report)
{
    report.Print(" left out: the cell of %s for %s (%s)\n", owner.c_str(), partner.c_str(), reason);
}

// Where a material of the other table, not the source, lands here: the place
// of its namesake, or why the cells it shares with the source are left out.
struct Counterpart {
    std::optional<std::size_t> place;
    const char* leftOut = nullptr;
};

// One table's materials seen from another, for the import onto the material
// at `destination` here: a material of `other` has a namesake here only when
// its name finds it there (the dialog's rule: the first of a name, A-Z
// folded), and no cell of the source with another material lands on the
// destination's pair with itself.
class Namesakes {
public:
    Namesakes(const MaterialDatabase& here, const MaterialDatabase& other, std::size_t destination)
        : other_(other), hereIndex_(here), otherIndex_(other), destination_(destination)
    {
    }

    // The first material of `other` with `id`, or none.
    const Material* OtherById(std::int32_t id) const
    {
        const std::optional<std::size_t> place = otherIndex_.FindById(id);
        return place ? &other_.Materials()[*place] : nullptr;
    }

    // Where `material` of `other` (none for an id no material has) lands
    // here in a cell it shares with the source.
    Counterpart Of(const Material* material) const
    {
        const std::optional<std::string_view> name = material ? material->Name() : std::nullopt;
        if (!name)
            return {std::nullopt, kNoNamesake};
        if (otherIndex_.FindByName(*name) != static_cast<std::size_t>(material - other_.Materials().data()))
            return {std::nullopt, kNotFirstOfItsName};
        const std::optional<std::size_t> place = hereIndex_.FindByName(*name);
        if (!place)
            return {std::nullopt, kNoNamesake};
        if (*place == destination_)
            return {std::nullopt, kNamesakeIsDestination};
        return {place, nullptr};
    }

private:
    const MaterialDatabase& other_;
    MaterialIndex hereIndex_;
    MaterialIndex otherIndex_;
    std::size_t destination_;
};

using Cells = decltype(Material::cells);

// The source's cells for the partners' namesakes here; its cell with itself
// becomes the destination's with itself.
Cells CellsForNamesakes(const Material& source, const Material& destination, const std::vector<Material>& materials,
                        const Namesakes& namesakes, const std::string& sourceName, const DiagnosticReport& report)
{
    Cells cells;
    const auto copyFor = [&](const MaterialCell& cell, std::int32_t partnerId) {
        MaterialCell& copy = cells.emplace_back();
        copy.partnerId = partnerId;
        CopyCellFor(cell, destination.id, copy);
    };
    for (const MaterialCell& cell : source.cells) {
        if (cell.partnerId == source.id) {
            copyFor(cell, destination.id);
            continue;
        }
        const Material* partner = namesakes.OtherById(cell.partnerId);
        const Counterpart namesake = namesakes.Of(partner);
        if (namesake.leftOut)
            PrintLeftOut(sourceName, Label(partner, cell.partnerId), namesake.leftOut, report);
        else
            copyFor(cell, materials[*namesake.place].id);
    }
    return cells;
}

// Each material of `other` with cells for the source gives its namesake here
// the same cells for the destination, last, in place of those it held for it.
void CellsOfHolders(const MaterialDatabase& other, const Material& source, std::vector<Material>& materials,
                    const Material& destination, const Namesakes& namesakes, const std::string& sourceName,
                    const DiagnosticReport& report)
{
    const auto isForSource = [&](const MaterialCell& cell) { return cell.partnerId == source.id; };
    std::vector<MaterialCell> gained;
    for (const Material& holder : other.Materials()) {
        if (&holder == &source || std::none_of(holder.cells.begin(), holder.cells.end(), isForSource))
            continue;
        const Counterpart namesake = namesakes.Of(&holder);
        if (namesake.leftOut) {
            PrintLeftOut(Label(&holder, holder.id), sourceName, namesake.leftOut, report);
            continue;
        }
        Material& receiver = materials[*namesake.place];
        gained.clear();
        for (const MaterialCell& cell : holder.cells) {
            if (!isForSource(cell))
                continue;
            MaterialCell& twin = gained.emplace_back();
            twin.partnerId = destination.id;
            CopyCellFor(cell, receiver.id, twin);
        }
        std::erase_if(receiver.cells, [&](const MaterialCell& cell) { return cell.partnerId == destination.id; });
        for (MaterialCell& twin : gained)
            receiver.cells.push_back(std::move(twin));
    }
}

}  // namespace

Outcome MaterialDatabase::ImportMaterial(const MaterialDatabase& other, std::string_view sourceName,
                                         std::string_view destinationName, bool createMissing,
                                         const DiagnosticReport& report)
{
    const std::string source(sourceName);
    const std::string destination(destinationName);
    report.Print("ImportMaterial( %s, %s )\n", source.c_str(), destination.c_str());

    const Material* sourceMaterial = other.FindMaterialByName(source);
    if (!sourceMaterial) {
        report.Print(" ERROR! Unable to find a material defined of the name: %s\n", source.c_str());
        return Refusal(Outcome::Kind::SourceNotInOther, source);
    }
    Material* destinationMaterial = FindMaterialByName(destination);
    if (!destinationMaterial && createMissing) {
        const std::optional<std::size_t> place = CreateMaterial(destination, sourceMaterial->id);
        if (!place)
            return Refusal(Outcome::Kind::CreateFailed, destination);
        destinationMaterial = &materials_[*place];
        const std::int32_t id = destinationMaterial->id;
        if (id == sourceMaterial->id)
            report.Print(" new material %s: id %d, as in the other folder\n", destination.c_str(), id);
        else
            report.Print(" new material %s: id %d, the lowest free (id %d is taken here)\n", destination.c_str(), id,
                         sourceMaterial->id);
    }
    if (!destinationMaterial) {
        report.Print(" ERROR! Unable to find a material defined of the name: %s\n", destination.c_str());
        return Refusal(Outcome::Kind::DestinationMissing, destination);
    }
    report.Print(" srcID: %d -> destID: %d\n", sourceMaterial->id, destinationMaterial->id);

    const std::string ownName(destinationMaterial->Name().value_or(destination));
    destinationMaterial->properties = sourceMaterial->properties;
    destinationMaterial->properties.SetValue("name", ownName);
    destinationMaterial->properties.SetValue("active", std::to_string(destinationMaterial->id));

    const Namesakes namesakes(*this, other, static_cast<std::size_t>(destinationMaterial - materials_.data()));
    destinationMaterial->cells =
        CellsForNamesakes(*sourceMaterial, *destinationMaterial, materials_, namesakes, source, report);
    CellsOfHolders(other, *sourceMaterial, materials_, *destinationMaterial, namesakes, source, report);
    return Done();
}

}  // namespace kestrin
