#include "model/MaterialDatabase.h"

#include "model/MaterialIndex.h"
#include "script/Diagnostics.h"

#include <optional>
#include <string>

namespace kestrin {

namespace {

// A material as the import's lines name it: its name, or its id.
std::string Label(const Material* material, std::int32_t id)
{
    const std::optional<std::string_view> name = material ? material->properties.GetValue("name") : std::nullopt;
    return name ? std::string(*name) : "id " + std::to_string(id);
}

// One table's materials seen from another: which material here is named as
// a material of `other`.
class Namesakes {
public:
    Namesakes(const MaterialDatabase& here, const MaterialDatabase& other) : other_(other), hereIndex_(here), otherIndex_(other) {}

    const MaterialIndex& other() const { return otherIndex_; }

    // The first material of `other` with `id`, or none.
    const Material* OtherById(std::int32_t id) const
    {
        const std::optional<std::size_t> place = otherIndex_.FindById(id);
        return place ? &other_.materials[*place] : nullptr;
    }

    // The place here of the material named as `material` of `other`, or none.
    std::optional<std::size_t> Of(const Material* material) const
    {
        const std::optional<std::string_view> name = material ? material->properties.GetValue("name") : std::nullopt;
        return name ? hereIndex_.FindByName(*name) : std::nullopt;
    }

private:
    const MaterialDatabase& other_;
    MaterialIndex hereIndex_;
    MaterialIndex otherIndex_;
};

using Cells = decltype(Material::cells);

// The source's cells for the partners' namesakes here; its cell with itself
// becomes the destination's with itself.
Cells CellsForNamesakes(const Material& source, const Material& destination, const std::vector<Material>& materials,
                        const Namesakes& namesakes, const std::string& sourceName)
{
    Cells cells;
    for (const MaterialCell& cell : source.cells) {
        const Material* partner = namesakes.OtherById(cell.partnerId);
        const std::optional<std::size_t> namesake = namesakes.Of(partner);
        if (cell.partnerId != source.id && !namesake) {
            PrintDiagnostic(" left out: the cell of %s for %s (no material of that name here)\n", sourceName.c_str(),
                            Label(partner, cell.partnerId).c_str());
            continue;
        }
        MaterialCell& copy = cells.emplace_back();
        copy.partnerId = cell.partnerId == source.id ? destination.id : materials[*namesake].id;
        cell.properties.CopyTo(copy.properties);
    }
    return cells;
}

// Each material of `other` with cells for the source gives its namesake here
// the same cells for the destination, last, in place of those it held for it.
void CellsOfHolders(const MaterialDatabase& other, const Material& source, std::vector<Material>& materials,
                    const Material& destination, const Namesakes& namesakes, const std::string& sourceName)
{
    std::vector<MaterialCell> gained;
    for (std::size_t place = 0; place < other.materials.size(); ++place) {
        const Material& holder = other.materials[place];
        if (&holder == &source)
            continue;
        gained.clear();
        for (const MaterialCell& cell : holder.cells) {
            if (cell.partnerId != source.id)
                continue;
            MaterialCell& twin = gained.emplace_back();
            twin.partnerId = destination.id;
            cell.properties.CopyTo(twin.properties);
        }
        const std::optional<std::string_view> name = holder.properties.GetValue("name");
        // A second material of a name is never found by it: its cells stay behind.
        if (gained.empty() || (name && namesakes.other().FindByName(*name) != place))
            continue;
        const std::optional<std::size_t> namesake = namesakes.Of(&holder);
        if (!namesake) {
            PrintDiagnostic(" left out: the cell of %s for %s (no material of that name here)\n",
                            Label(&holder, holder.id).c_str(), sourceName.c_str());
            continue;
        }
        Material& receiver = materials[*namesake];
        if (&receiver == &destination)
            continue;  // its cell with itself came with the source's own cells
        std::erase_if(receiver.cells, [&](const MaterialCell& cell) { return cell.partnerId == destination.id; });
        for (MaterialCell& twin : gained)
            receiver.cells.push_back(std::move(twin));
    }
}

}  // namespace

int MaterialDatabase::ImportMaterial(const MaterialDatabase& other, std::string_view sourceName,
                                     std::string_view destinationName, bool createMissing)
{
    const std::string source(sourceName);
    const std::string destination(destinationName);
    PrintDiagnostic("ImportMaterial( %s, %s )\n", source.c_str(), destination.c_str());

    const Material* sourceMaterial = other.FindMaterialByName(source);
    if (!sourceMaterial) {
        PrintDiagnostic(" ERROR! Unable to find a material defined of the name: %s\n", source.c_str());
        return -1;
    }
    Material* destinationMaterial = FindMaterialByName(destination);
    if (!destinationMaterial && createMissing) {
        const int place = CreateMaterial(destination, sourceMaterial->id);
        if (place < 0)
            return -1;
        destinationMaterial = &materials[static_cast<std::size_t>(place)];
        const std::int32_t id = destinationMaterial->id;
        if (id == sourceMaterial->id)
            PrintDiagnostic(" new material %s: id %d, as in the other folder\n", destination.c_str(), id);
        else
            PrintDiagnostic(" new material %s: id %d, the lowest free (id %d is taken here)\n", destination.c_str(), id,
                            sourceMaterial->id);
    }
    if (!destinationMaterial) {
        PrintDiagnostic(" ERROR! Unable to find a material defined of the name: %s\n", destination.c_str());
        return -1;
    }
    PrintDiagnostic(" srcID: %d -> destID: %d\n", sourceMaterial->id, destinationMaterial->id);

    const std::string ownName(destinationMaterial->properties.GetValue("name").value_or(destination));
    sourceMaterial->properties.CopyTo(destinationMaterial->properties);
    destinationMaterial->properties.SetValue("name", ownName);
    destinationMaterial->properties.SetValue("active", std::to_string(destinationMaterial->id));

    const Namesakes namesakes(*this, other);
    destinationMaterial->cells = CellsForNamesakes(*sourceMaterial, *destinationMaterial, materials, namesakes, source);
    CellsOfHolders(other, *sourceMaterial, materials, *destinationMaterial, namesakes, source);
    return 0;
}

}  // namespace kestrin
