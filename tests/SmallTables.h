#pragma once

#include "model/table/MaterialDatabase.h"
#include "model/table/MaterialFileFormat.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrin::test {

// Builds a table by hand: a material with "active" and "name".
inline Material& AddMaterial(MaterialDatabase& database, int id, const std::string& name)
{
    Material& material = database.MaterialsToChange().emplace_back();
    material.id = id;
    material.properties.SetValue("active", std::to_string(id));
    material.properties.SetValue("name", name);
    return material;
}

// A cell with its createCell and a "tag" that tells it apart.
inline void AddCell(Material& owner, int partnerId, const std::string& tag)
{
    MaterialCell& cell = owner.cells.emplace_back();
    cell.partnerId = partnerId;
    cell.properties.SetValue("createCell", std::to_string(owner.id) + " " + std::to_string(partnerId), true);
    cell.properties.SetValue("tag", tag, true);
}

// Each cell's partner id and tag, in order.
inline std::vector<std::pair<int, std::string>> Cells(const Material& material)
{
    std::vector<std::pair<int, std::string>> cells;
    for (const MaterialCell& cell : material.cells)
        cells.emplace_back(cell.partnerId, *cell.properties.GetValue("tag"));
    return cells;
}

// Stone (1) has cells for Alpha (4), Beta (9) and itself; Alpha has two
// cells for Stone and one for 7; Beta has one for Stone and one for Dest
// (20), which has a property "extra" and an old cell for Alpha.
inline void AddStoneTable(MaterialDatabase& database)
{
    Material& stone = AddMaterial(database, 1, "Stone");
    stone.properties.SetValue("type", "3");
    stone.properties.SetValue("friction", "0.9");
    AddCell(stone, 4, "S-A");
    AddCell(stone, 9, "S-B");
    AddCell(stone, 1, "S-S");
    Material& alpha = AddMaterial(database, 4, "Alpha");
    AddCell(alpha, 1, "A-S1");
    AddCell(alpha, 7, "A-7");
    AddCell(alpha, 1, "A-S2");
    Material& beta = AddMaterial(database, 9, "Beta");
    AddCell(beta, 1, "B-S");
    AddCell(beta, 20, "B-D");
    Material& dest = AddMaterial(database, 20, "Dest");
    dest.properties.SetValue("extra", "gone");
    AddCell(dest, 4, "D-old");
}

// Loads a table from the bytes of its two files, as a folder's load does:
// its lists view those bytes (lines that stand as a save writes them stay
// lines). The loaders' lines are dropped.
inline MaterialDatabase LoadedTable(const std::string& define, const std::string& settings)
{
    const DiagnosticSink dropped = [](std::string_view) {};
    MaterialDatabase database;
    database.LoadDefinitions(ScriptSource::InMemory(define, kDefineFileName), DiagnosticReport(dropped));
    database.LoadSettings(ScriptSource::InMemory(std::string(kSettingsHeader) + settings, kSettingsFileName),
                          DiagnosticReport(dropped));
    return database;
}

}  // namespace kestrin::test
