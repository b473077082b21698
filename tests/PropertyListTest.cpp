// Property lists: lookups, changes, copies and writing, whether a list was
// built by calls or packed by a loader, and how long the views they hand out
// stay valid.
#include "model/table/MaterialDatabase.h"
#include "model/table/MaterialFileFormat.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

PropertyList MakeList(std::initializer_list<Property> properties)
{
    PropertyList list;
    for (const Property& property : properties)
        list.SetValue(property.key, property.value, true);
    return list;
}

std::vector<Property> Items(const PropertyList& list)
{
    std::vector<Property> items;
    for (const PropertyView property : list)
        items.push_back(Property{std::string(property.key), std::string(property.value)});
    return items;
}

// A material with id 3 and one cell whose list the settings loader packed.
MaterialDatabase LoadedCell(const std::string& settings)
{
    MaterialDatabase database;
    Material& material = database.MaterialsToChange().emplace_back();
    material.id = 3;
    material.properties.SetValue("active", "3");
    WriteFile(kSettingsFileName, settings);
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), 0);
    return database;
}

TEST(PropertyList, LookupsSeeTheFirstKeyWithoutRegardToCase)
{
    PropertyList list;
    EXPECT_EQ(list.GetValue("name"), std::nullopt);
    EXPECT_EQ(list.FindProperty("name"), nullptr);

    list = MakeList({{"Name", "Rock"}, {"empty", ""}, {"NAME", "Second"}});
    EXPECT_EQ(list.GetValue("name"), "Rock");
    EXPECT_EQ(list.GetValue("EMPTY"), "");
    EXPECT_EQ(list.GetValue("nam"), std::nullopt);
}

TEST(PropertyList, SetValueReplacesFirstInPlaceOrAppends)
{
    PropertyList list = MakeList({{"Active", "1"}, {"name", "a"}, {"NAME", "b"}});
    list.SetValue("ACTIVE", "2");
    list.SetValue("Name", "c");
    list.SetValue("type", "0");
    EXPECT_EQ(Items(list), (std::vector<Property>{{"Active", "2"}, {"name", "c"}, {"NAME", "b"}, {"type", "0"}}));

    list.SetValue("type", "1", true);
    EXPECT_EQ(Items(list).back(), (Property{"type", "1"}));
    EXPECT_EQ(*list.GetValue("type"), "0");
}

TEST(PropertyList, AssignmentReplacesTheTargetExactly)
{
    const PropertyList source = MakeList({{"k", "1"}, {"K", "2"}});
    PropertyList target = MakeList({{"a", "x"}, {"b", "y"}, {"c", "z"}});
    target = source;
    EXPECT_EQ(Items(target), Items(source));

    const PropertyList empty;
    target = empty;
    EXPECT_TRUE(target.empty());
}

TEST(PropertyList, AppendLinesWritesPrefixKeyBlankValueCrLf)
{
    const PropertyList list = MakeList({{"active", "3"}, {"note", ""}, {"", "bare"}});
    std::string lines = "before\r\n";
    EXPECT_EQ(list.AppendLines(lines, "Material."), std::string_view("Material.active 3").size());
    EXPECT_EQ(PropertyList().AppendLines(lines, "Material."), 0u);
    EXPECT_EQ(lines, "before\r\nMaterial.active 3\r\nMaterial.note \r\nMaterial. bare\r\n");
}

TEST(PackedProperties, BehaveAsRecordsThroughCopiesAndChanges)
{
    ScratchFolder folder;
    MaterialDatabase database = LoadedCell("MaterialManager.createCell 3 3\r\n"
                                           "MaterialManager.Key one\ttwo\r\n"
                                           "MaterialManager.key second\r\n");
    const PropertyList& loaded = database.Materials()[0].cells.at(0).properties;

    PropertyList copy;
    copy = loaded;
    copy.SetValue("KEY", "changed");
    copy.SetValue("createCell", "3 3");  // equal value: nothing changes
    EXPECT_EQ(loaded.GetValue("key"), "one two");
    EXPECT_EQ(copy.GetValue("key"), "changed");
    EXPECT_EQ(copy[1].key, "Key");
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(Items(loaded), (std::vector<Property>{{"createCell", "3 3"}, {"Key", "one two"}, {"key", "second"}}));

    // Saving puts the ids into every cell and writes the lists as they are.
    database.MaterialsToChange()[0].id = 4;
    ASSERT_EQ(test::SaveSettings(database, kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName),
              "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n"
              "MaterialManager.createCell 4 3\r\n"
              "MaterialManager.Key one two\r\n"
              "MaterialManager.key second\r\n");
}

// A list kept as its file's lines is walked a line at a time: every step
// gives what operator[] gives for that place, a repeated key and a value
// with blanks included.
TEST(PropertyList, ALineListIteratesAsItsLines)
{
    ScratchFolder folder;
    MaterialDatabase database = LoadedCell(std::string(kSettingsHeader) +
                                           "MaterialManager.createCell 3 3\r\n"
                                           "MaterialManager.friction 0.5\r\n"
                                           "MaterialManager.note two words\r\n"
                                           "MaterialManager.friction 0.7\r\n");
    const PropertyList& lines = database.Materials()[0].cells.at(0).properties;
    ASSERT_TRUE(lines.KeptLines(kSettingsLinePrefix));
    EXPECT_EQ(Items(lines), (std::vector<Property>{
                                {"createCell", "3 3"}, {"friction", "0.5"}, {"note", "two words"},
                                {"friction", "0.7"}}));
    std::size_t index = 0;
    for (auto it = lines.begin(); it != lines.end(); it++, ++index)
        EXPECT_EQ(*it, lines[index]) << index;
    EXPECT_EQ(index, lines.size());
    EXPECT_EQ(lines.GetValue("FRICTION"), "0.5");
    EXPECT_EQ(lines.GetValue("missing"), std::nullopt);
}

// Two loaded lists are known to be the same without reading a line only
// when they are one run of one load, or lines of the same bytes; any other
// pair tells nothing, however alike.
TEST(PropertyList, SameLoadedRunOnlyForTheSameLoadedBytes)
{
    const std::string define = "Material.active 3\r\nMaterial.name \"Oak\"\r\n";
    const std::string cell = "MaterialManager.createCell 3 3\r\nMaterialManager.friction 0.5\r\n";
    const auto cellOf = [](const MaterialDatabase& table) -> const PropertyList& {
        return table.Materials().at(0).cells.at(0).properties;
    };
    struct RunCase {
        const char* there;
        std::string settings;
        bool same;
    };
    const RunCase cases[] = {
        {"the same bytes", cell, true},
        {"a value of the same length", "MaterialManager.createCell 3 3\r\nMaterialManager.friction 0.7\r\n", false},
        {"a key in other letter case", "MaterialManager.createCell 3 3\r\nMaterialManager.Friction 0.5\r\n", false},
        {"a line more", cell + "MaterialManager.sound s_hit\r\n", false},
        {"the same properties, one line cut at a tab",
         "MaterialManager.createCell 3 3\r\nMaterialManager.friction\t0.5\r\n", false},
    };
    const MaterialDatabase here = test::LoadedTable(define, cell);
    ASSERT_TRUE(cellOf(here).KeptLines(kSettingsLinePrefix));
    for (const RunCase& c : cases) {
        const MaterialDatabase there = test::LoadedTable(define, c.settings);
        EXPECT_EQ(cellOf(here).SameLoadedRun(cellOf(there)), c.same) << c.there;
        EXPECT_EQ(cellOf(there).SameLoadedRun(cellOf(here)), c.same) << c.there;
    }

    const MaterialDatabase tableCopy = here;  // shares the loaded texts
    EXPECT_TRUE(cellOf(here).SameLoadedRun(cellOf(tableCopy)));
    EXPECT_TRUE(here.Materials()[0].properties.SameLoadedRun(tableCopy.Materials()[0].properties));
    const PropertyList records = cellOf(here);
    EXPECT_FALSE(records.SameLoadedRun(cellOf(here)));
    EXPECT_FALSE(records.SameLoadedRun(records));
}

// A view from any const call stays valid through any other const call, on a
// packed list as on records; the sanitizer build sees any use after free.
TEST(PropertyList, ViewsOutliveEveryConstCall)
{
    ScratchFolder folder;
    MaterialDatabase database = LoadedCell("MaterialManager.createCell 3 3\r\n"
                                           "MaterialManager.friction 0.5\r\n"
                                           "MaterialManager.sound s_hit\r\n");
    const PropertyList& packed = database.Materials()[0].cells.at(0).properties;
    const PropertyList records = MakeList({{"createCell", "3 3"}, {"friction", "0.5"}, {"sound", "s_hit"}});

    for (const PropertyList* list : {&packed, &records}) {
        const std::string_view friction = *list->GetValue("friction");
        const std::string_view firstKey = (*list)[0].key;
        const PropertyView viaIterator = *list->begin();
        for (const PropertyView property : *list)
            EXPECT_FALSE(property.key.empty());
        std::string lines;
        list->AppendLines(lines, "MaterialManager.", "sound");
        PropertyList copy;
        copy = *list;
        copy.SetValue("friction", "0.9");
        EXPECT_EQ(std::distance(list->begin(), list->end()), 3);

        EXPECT_EQ(friction, "0.5");
        EXPECT_EQ(firstKey, "createCell");
        EXPECT_EQ(viaIterator.key, firstKey);
        EXPECT_EQ(copy.GetValue("friction"), "0.9");
    }
}

}  // namespace
}  // namespace kestrin
