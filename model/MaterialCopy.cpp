/*
 * Copies one material over another inside a single table, with both picked by name. The
 * destination takes the source's properties and cells but keeps its own id. A second pass over the
 * table then gives materials that hold a cell for the source a matching one for the destination,
 * so the relation is copied from both sides.
 */
#include "model/MaterialDatabase.h"

#include "script/Diagnostics.h"

#include <string>

namespace kestrin {

namespace {

// Every material other than the destination's id gains a cell for the
// destination wherever it has one for the source; cells appended here are
// not visited again.
void AddDestinationCells(std::vector<Material>& materials, std::int32_t sourceId, std::int32_t destinationId)
{
    for (Material& material : materials) {
        if (material.id == destinationId)
            continue;
        // Taken before the loop because push_back grows the vector: with 3 cells, only indexes 0
        // to 2 are tested.
        const std::size_t existing = material.cells.size();
        for (std::size_t i = 0; i < existing; ++i) {
            if (material.cells[i].partnerId != sourceId)
                continue;
            // Built apart and moved in last, since push_back may reallocate and leave a reference
            // into cells dangling.
            MaterialCell twin;
            twin.partnerId = destinationId;
            material.cells[i].properties.CopyTo(twin.properties);
            material.cells.push_back(std::move(twin));
        }
    }
}

}  // namespace

int MaterialDatabase::CopyMaterial(std::string_view sourceName, std::string_view destinationName)
{
    // Own copies end in the null that %s needs and outlive changes to properties the views may
    // point into.
    const std::string source(sourceName);
    const std::string destination(destinationName);
    PrintDiagnostic("CopyMaterial( %s, %s )\n", source.c_str(), destination.c_str());

    Material* sourceMaterial = FindMaterialByName(source);
    if (!sourceMaterial) {
        PrintDiagnostic(" ERROR! Unable to find a material defined of the name: %s\n", source.c_str());
        return -1;
    }
    Material* destinationMaterial = FindMaterialByName(destination);
    if (!destinationMaterial) {
        PrintDiagnostic(" ERROR! Unable to find a material defined of the name: %s\n", destination.c_str());
        return -1;
    }
    const std::int32_t sourceId = sourceMaterial->id;
    const std::int32_t destinationId = destinationMaterial->id;
    PrintDiagnostic(" srcID: %d -> destID: %d\n", sourceId, destinationId);

    sourceMaterial->properties.CopyTo(destinationMaterial->properties);
    // The copied properties carry the source's name and id, so both are set back to the
    // destination's.
    destinationMaterial->properties.SetValue("name", destination);
    destinationMaterial->properties.SetValue("active", std::to_string(destinationId));

    if (destinationMaterial != sourceMaterial)
        destinationMaterial->cells = sourceMaterial->cells;
    // Must follow the copy of the cells: a source with a cell for itself gains one for the
    // destination here, which the destination would otherwise take over too.
    AddDestinationCells(materials, sourceId, destinationId);
    return 0;
}

}  // namespace kestrin
