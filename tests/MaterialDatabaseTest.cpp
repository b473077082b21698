// The table's small rules: letter case, ids, a material's cells and finding
// a material by name.
#include "model/table/CaseFold.h"
#include "model/table/MaterialDatabase.h"
#include "model/table/ParseId.h"

#include <gtest/gtest.h>

#include <climits>

namespace kestrin {
namespace {

// The last argument of SetValue adds the property even when its key is already present, so a list
// may hold one key twice.
PropertyList MakeList(std::initializer_list<Property> properties)
{
    PropertyList list;
    for (const Property& property : properties)
        list.SetValue(property.key, property.value, true);
    return list;
}

TEST(CaseFold, FoldsOnlyAsciiLetters)
{
    EXPECT_TRUE(EqualsNoCase("Hard Rock", "hARD rOCK"));
    EXPECT_FALSE(EqualsNoCase("rock", "rocks"));
    // The two first bytes differ by 0x20, just as A and a do, so folding by that bit alone would
    // wrongly make them equal.
    EXPECT_FALSE(EqualsNoCase("\xC9t\xE9", "\xE9t\xE9"));  // no folding beyond A-Z
    EXPECT_FALSE(EqualsNoCase("[", "{"));                  // 0x5B and 0x7B differ by 0x20 but are not letters
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
    // The underscore is 0x5F, between Z (0x5A) and a (0x61). Folded to upper case instead, x would
    // be 0x58 and the order would turn round.
    EXPECT_LT(CompareNoCase("_x", "ax"), 0);  // letters fold down to lower case before comparing
    EXPECT_EQ(CompareNoCase("ROCK", "rock"), 0);
    EXPECT_LT(CompareNoCase("rock", "rocks"), 0);
}

TEST(ParseId, ReadsLeadingDecimalAndClamps)
{
    // Reading stops at the first character that does not fit: 0x10 gives 0 because of the x, and a
    // second sign leaves no digits. Values beyond the int range stop at its ends and do not wrap.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},          {"-7", -7},        {"+8", 8},          {"  \t12", 12},
        {"12abc", 12},       {"abc", 0},        {"", 0},            {"-", 0},
        {"--3", 0},          {"0x10", 0},       {"007", 7},         {"2147483647", INT_MAX},
        {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(ParseId(token), expected) << token;
}

TEST(Material, FindOrAddCellReturnsFirstOrAppendsOne)
{
    Material material;
    material.cells.push_back({4, {}});
    material.cells.push_back({9, {}});
    material.cells.push_back({4, MakeList({{"x", "second"}})});

    // Comparing addresses shows that the result is the stored cell itself and not a copy.
    EXPECT_EQ(&material.FindOrAddCell(4), &material.cells[0]);
    EXPECT_EQ(material.cells.size(), 3u);

    MaterialCell& added = material.FindOrAddCell(7);
    EXPECT_EQ(material.cells.size(), 4u);
    EXPECT_EQ(added.partnerId, 7);
    EXPECT_TRUE(added.properties.empty());
    // Asking again finds the cell just added at index 3 and does not append another.
    EXPECT_EQ(&material.FindOrAddCell(7), &material.cells[3]);
}

TEST(MaterialDatabase, FindMaterialByNameTakesFirstMatchAndSkipsNameless)
{
    MaterialDatabase database;
    // An empty table gives a null pointer even for the empty name.
    EXPECT_EQ(database.FindMaterialByName(""), nullptr);

    database.MaterialsToChange().resize(4);
    database.MaterialsToChange()[0].properties = MakeList({{"active", "0"}});
    database.MaterialsToChange()[1].properties = MakeList({{"active", "1"}, {"NAME", "Rock"}});
    database.MaterialsToChange()[2].properties = MakeList({{"active", "2"}, {"name", "ROCK"}});
    database.MaterialsToChange()[3].properties = MakeList({{"active", "3"}, {"name", ""}});

    // Materials 1 and 2 both match, and the first wins. Its key is spelled NAME, so the key is
    // found without regard to case too.
    EXPECT_EQ(database.FindMaterialByName("rock"), &database.Materials()[1]);
    // An empty name is still a name: material 3 matches, while material 0, which has no name
    // property, is passed over.
    EXPECT_EQ(database.FindMaterialByName(""), &database.Materials()[3]);
    EXPECT_EQ(database.FindMaterialByName("Rock "), nullptr);
}

}  // namespace
}  // namespace kestrin
