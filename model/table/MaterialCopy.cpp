#include "model/table/MaterialDatabase.h"

#include "model/table/MaterialFileFormat.h"

#include <string>
#include <vector>

namespace kestrin {

namespace {

// Every material other than the destination's id gains a cell for the
// destination wherever it has one for the source, after its other cells and
// in the order of the cells for the source. A material that gains such cells
// first loses the ones it held for the destination, so that no pair has two
// cells; one that gains none keeps its own. With one id for source and
// destination, the cells for the source are the destination's already.
void AddDestinationCells(std::vector<Material>& materials, std::int32_t sourceId, std::int32_t destinationId)
{
    if (sourceId == destinationId)
        return;
    std::vector<MaterialCell> gained;
    for (Material& material : materials) {
        if (material.id == destinationId)
            continue;
        gained.clear();
        for (const MaterialCell& cell : material.cells) {
            if (cell.partnerId != sourceId)
                continue;
            MaterialCell& twin = gained.emplace_back();
            twin.partnerId = destinationId;
            CopyCellFor(cell, material.id, twin);
        }
        if (gained.empty())
            continue;
        std::erase_if(material.cells, [destinationId](const MaterialCell& cell) { return cell.partnerId == destinationId; });
        for (MaterialCell& twin : gained)
            material.cells.push_back(std::move(twin));
    }
}

}  // namespace

Outcome MaterialDatabase::CopyMaterial(std::string_view sourceName, std::string_view destinationName,
                                       const DiagnosticReport& report)
{
    const std::string source(sourceName);
    const std::string destination(destinationName);
    report.Print("CopyMaterial( %s, %s )\n", source.c_str(), destination.c_str());

    Material* sourceMaterial = FindMaterialByName(source);
    if (!sourceMaterial) {
        report.Print(" ERROR! Unable to find a material defined of the name: %s\n", source.c_str());
        return Refusal(Outcome::Kind::SourceNotFound, source);
    }
    Material* destinationMaterial = FindMaterialByName(destination);
    if (!destinationMaterial) {
        report.Print(" ERROR! Unable to find a material defined of the name: %s\n", destination.c_str());
        return Refusal(Outcome::Kind::DestinationMissing, destination);
    }
    const std::int32_t sourceId = sourceMaterial->id;
    const std::int32_t destinationId = destinationMaterial->id;
    report.Print(" srcID: %d -> destID: %d\n", sourceId, destinationId);

    destinationMaterial->properties = sourceMaterial->properties;
    destinationMaterial->properties.SetValue("name", destination);
    destinationMaterial->properties.SetValue("active", std::to_string(destinationId));

    if (destinationMaterial != sourceMaterial) {
        destinationMaterial->cells = sourceMaterial->cells;
        for (MaterialCell& cell : destinationMaterial->cells)
            cell.properties.SetRepeatedValues(kOpenCellKey, CellIds(destinationId, cell.partnerId).text());
    }
    AddDestinationCells(materials_, sourceId, destinationId);
    return Done();
}

}  // namespace kestrin
