// The flow and the list of names that the dialog and kestrin-cli share.
#include "faces/BoxTexts.h"
#include "faces/Face.h"
#include "faces/MaterialNames.h"
#include "faces/SortedInsert.h"
#include "tests/ScriptedWindow.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using test::ErrorBox;
using test::ShownBox;

namespace fs = std::filesystem;

// A face that records its boxes and what it writes to standard error, and
// answers a question with `answer`.
class RecordingFace : public Face {
public:
    // "test" stands in for the program's name; the save-failure test below expects it at the front
    // of the line written to standard error.
    RecordingFace() : Face("test") {}

    std::vector<ShownBox> boxes;
    std::string errors;
    // No by default, so a test that wants the copy to go ahead has to set Yes itself.
    MessageResult answer = MessageResult::No;

protected:
    MessageResult ShowBox(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons) override
    {
        // The box is stored before any answer goes back, so `boxes` holds them in the order they
        // were shown.
        boxes.push_back({text, caption, icon, buttons});
        // `answer` applies to any button set other than Ok. A box with Ok alone returns Ok even
        // when `answer` is No.
        return buttons == MessageButtons::Ok ? MessageResult::Ok : answer;
    }
    void WriteError(const std::string& text) override { errors += text; }
};

// The example pair in a folder of its own, loaded.
class ExampleFolder {
public:
    // The two files must be in place before Load runs, and a failed load fails the test here
    // rather than in a later check.
    ExampleFolder() : open_(folder_.path(), [](std::string_view) {})
    {
        for (const char* name : {kDefineFileName, kSettingsFileName})
            fs::copy_file(fs::path(KESTRIN_EXAMPLES_DIR) / name, folder_.path() / name);
        EXPECT_TRUE(open_.Load().done());
    }
    OpenFolder& open() { return open_; }

private:
    // Declared before `open_`, because members are built in this order and `open_` takes its path
    // from this folder. It is also destroyed after `open_`.
    test::TemporaryFolder folder_;
    OpenFolder open_;
};

std::vector<std::string> Names(const std::vector<NamedMaterial>& materials)
{
    std::vector<std::string> names;
    for (const NamedMaterial& material : materials)
        names.emplace_back(material.name);
    return names;
}

TEST(MaterialNames, KestrinCliListsTheNamesInTheOrderOfTheDialogsLists)
{
    MaterialDatabase table;
    // The id is the table's size before the add, so beta gets 0, Alpha 1, BETA 2, alpha 3, _z 4,
    // Zed 5 and Beta 6. The ids later tell apart names that differ in letter case alone.
    for (const char* name : {"beta", "Alpha", "BETA", "alpha", "_z", "Zed", "Beta"})
        test::AddMaterial(table, static_cast<int>(table.Materials().size()), name);
    table.MaterialsToChange().emplace_back().id = 99;  // no name: in no list

    std::vector<std::string> dialogList;  // as the dialog's combo boxes insert them
    for (const NamedMaterial& material : NamedMaterials(table)) {
        const std::string name(material.name);
        // The position is worked out on the list as it stands before the insert. "Alpha" goes in
        // front of "beta", while "BETA" lands behind the "beta" that is already there, which keeps
        // equal names in table order.
        dialogList.insert(dialogList.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(dialogList, name)),
                          name);
    }

    const std::vector<NamedMaterial> listed = ListedMaterials(table);
    EXPECT_EQ(Names(listed), dialogList);
    // Equal names, letter case aside, keep the table's order.
    EXPECT_EQ(Names(listed), (std::vector<std::string>{"_z", "Alpha", "alpha", "beta", "BETA", "Beta", "Zed"}));
    // Id 1 was added before id 3, so these two lines show which of the equal names comes first,
    // without relying on their spelling.
    EXPECT_EQ(listed[1].id, 1);
    EXPECT_EQ(listed[2].id, 3);
    // Seven of the eight entries: the nameless one with id 99 is left out.
    EXPECT_EQ(Names(NamedMaterials(table)).size(), 7u);
}

TEST(Face, CopyRefusesANameTheFilesCannotHoldBeforeItAsksOrChangesAnything)
{
    ExampleFolder example;
    const std::size_t materials = example.open().table().Materials().size();
    RecordingFace face;
    // With Yes, a question asked by mistake would let the copy go on and show up both as another
    // box and as a changed table.
    face.answer = MessageResult::Yes;
    // An empty optional is a name the files cannot hold, tried once as the source and once as the
    // destination. The first pair spells out its type because the element type of the list is
    // deduced from it.
    for (const auto& [source, destination] :
         {std::pair<std::optional<std::string>, std::optional<std::string>>{std::nullopt, "Oak"},
          {"Wood", std::nullopt}}) {
        EXPECT_FALSE(face.Copy(example.open(), source, destination));
    }
    // One error box for each of the two refused copies, and no question among them.
    EXPECT_EQ(face.boxes, std::vector<ShownBox>(2, ErrorBox(texts::kUnstorableName)));
    EXPECT_EQ(example.open().table().Materials().size(), materials);
}

TEST(Face, CopyAsksBeforeItCreatesTheDestinationAndCreatesItOnlyOnYes)
{
    const ShownBox question{"Unable to find destination material name!\nWould you like to create this as a new "
                            "material?\n\nNew Material name: \"Oak\"",
                            "Create New?", MessageIcon::Question, MessageButtons::YesNo};
    // Folder and face are made anew for each answer, so the run with Yes starts from a table in
    // which "Oak" does not exist yet.
    for (const MessageResult answer : {MessageResult::No, MessageResult::Yes}) {
        ExampleFolder example;
        RecordingFace face;
        face.answer = answer;
        EXPECT_EQ(face.Copy(example.open(), "Wood", "Oak"), answer == MessageResult::Yes);
        // The question is the one box in both runs; a successful copy adds no box of its own.
        EXPECT_EQ(face.boxes, std::vector<ShownBox>{question});
        EXPECT_EQ(example.open().table().FindMaterialByName("Oak") != nullptr, answer == MessageResult::Yes);
    }
}

TEST(Face, ASaveFailureShowsItsBoxThenTheSystemsReasonAsALineOfTheProgram)
{
    RecordingFace face;
    EXPECT_FALSE(face.ShowSaveFailure({Outcome::Kind::WriteFailed, kSettingsFileName, 0, {}, "Permission denied"}));
    EXPECT_EQ(face.boxes, std::vector<ShownBox>{ErrorBox(texts::kSaveSettingsFailed)});
    // The line is the face's name, the file and the system's reason, joined by ": " and ended by a
    // line feed.
    EXPECT_EQ(face.errors, "test: MaterialManagerSettings.con: Permission denied\n");
}

TEST(Face, ALoadThatFailsShowsTheBoxOfTheFileThatFailed)
{
    // Neither file exists here, and the box expected below is the one for the definitions.
    test::TemporaryFolder empty;
    OpenFolder folder(empty.path(), [](std::string_view) {});
    RecordingFace face;
    EXPECT_FALSE(face.Load(folder, false));
    EXPECT_EQ(face.boxes, std::vector<ShownBox>{ErrorBox(texts::kLoadDefineFailed)});
    EXPECT_EQ(face.errors, "");
}

}  // namespace
}  // namespace kestrin
