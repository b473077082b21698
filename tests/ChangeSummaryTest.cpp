// The dry-run summary on small hand-made tables.
#include "cli/ChangeSummary.h"
#include "tests/SmallTables.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::AddMaterial;

// Undo after a delete in the middle: the restored table holds the deleted
// material between others. Only it is new; its neighbours are unchanged.
TEST(SummarizeChanges, MatchesMaterialsByNameAfterADeleteInTheMiddle)
{
    MaterialDatabase restored;
    for (const auto& [id, name] : {std::pair(1, "Alpha"), {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}})
        AddMaterial(restored, id, name);
    MaterialDatabase current = restored;
    current.materials.erase(current.materials.begin() + 2);
    EXPECT_EQ(SummarizeChanges(current, restored, {}, 0), "Dry run: nothing was written. A save would\n"
                                                          "  create \"Gamma\" with id 3\n"
                                                          "  set 2 properties of \"Gamma\": active, name\n");
}

}  // namespace
}  // namespace kestrin
