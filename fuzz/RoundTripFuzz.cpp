// Load, save, load again, save again: the second load gives back the table
// the first one made, and the second save writes the bytes of the first.
// The exceptions are the ones the formats themselves make:
// - an empty table is saved as an empty file, which no load accepts;
// - a name is saved between double quotes, which can lengthen its line to
//   500 bytes or more; the reader would refuse such a line, so the save
//   refuses the table and leaves the file as it was;
// - a tab in a name can come back as a blank: the opening quote shifts which
//   blanks and tabs the reader takes as separators, and a separator is
//   written back as one blank;
// - cells are saved under their owner's id and loaded into the first
//   material with that id, so with two materials of one id they move.
// Then random operations (copy, create, rename, delete, set), each checked
// as every face checks it, run on the saved files' table: a save and a load
// give back the table they left in memory, with the same exceptions for what
// came from the files.
#include "fuzz/FuzzSupport.h"
#include "model/table/CaseFold.h"
#include "model/format/FileCheck.h"
#include "model/table/MaterialDatabase.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialFileFormat.h"
#include "model/OpenFolder.h"
#include "model/table/StorableName.h"
#include "script/ScriptReader.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace kestrin;

// The two files, kept in memory: a save writes the bytes the program's save
// writes, and refuses a table that it refuses, leaving the bytes as they were.
struct MemoryPair {
    std::string define;
    std::string settings;

    ScriptSource Define() const { return ScriptSource::InMemory(define, kDefineFileName); }
    ScriptSource Settings() const { return ScriptSource::InMemory(settings, kSettingsFileName); }
    int SaveDefinitions(const MaterialDatabase& table)
    {
        MemoryFile file;
        if (WriteDefineFile(table.Materials(), file))
            return -1;
        define = std::move(file.bytes);
        return 0;
    }
    int SaveSettings(MaterialDatabase& table)
    {
        MemoryFile file;
        if (WriteSettingsFile(table.MaterialsToChange(), file))
            return -1;
        settings = std::move(file.bytes);
        return 0;
    }
};

bool SameProperties(const PropertyList& a, const PropertyList& b, bool skipName)
{
    if (a.size() != b.size())
        return false;
    bool nameSeen = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key)
            return false;
        const bool firstName = !nameSeen && EqualsNoCase(a[i].key, "name");
        nameSeen = nameSeen || firstName;
        if (a[i].value != b[i].value && !(skipName && firstName))
            return false;
    }
    return true;
}

bool NameHoldsTab(const Material& material)
{
    const std::optional<std::string_view> name = material.Name();
    return name && name->find('\t') != std::string_view::npos;
}

bool HasLineOfLimitLength(const std::string& bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end - start >= kLineLengthLimit)
            return true;
        start = end + 2;
    }
    return false;
}

// Whether a define file saved from the table would hold a line of 500 bytes
// or more.
bool WouldWriteLineOfLimitLength(const MaterialDatabase& database)
{
    std::string lines;
    for (const Material& material : database.Materials()) {
        lines.clear();
        if (AppendDefineLines(lines, material.properties) >= kLineLengthLimit)
            return true;
    }
    return false;
}

bool IdsRepeat(const MaterialDatabase& database)
{
    std::set<std::int32_t> ids;
    for (const Material& material : database.Materials()) {
        if (!ids.insert(material.id).second)
            return true;
    }
    return false;
}

// The bytes that steer the operations, read one at a time; 0 once used up.
class OperationBytes {
public:
    explicit OperationBytes(std::string_view bytes) : bytes_(bytes) {}
    bool empty() const { return next_ == bytes_.size(); }
    unsigned char Take() { return empty() ? 0 : static_cast<unsigned char>(bytes_[next_++]); }
    // A short text of bytes that matter to the files: blanks, tabs, quotes, line ends.
    std::string Text()
    {
        static constexpr std::string_view kBytes("aB z\t\"\r\n\0-1.", 13);
        std::string text;
        for (unsigned length = Take() % 8; length > 0; --length)
            text += kBytes[Take() % kBytes.size()];
        return text;
    }
    // Mostly the name of a material of `table` in other letter case, else a text.
    std::string Name(const MaterialDatabase& table)
    {
        const unsigned char pick = Take();
        if (pick % 4 == 0 || table.Materials().empty())
            return Text();
        const std::optional<std::string_view> name =
            table.Materials()[pick % table.Materials().size()].Name();
        std::string text(name.value_or(""));
        if (pick & 0x80) {
            for (char& c : text)
                c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
        }
        return text;
    }

private:
    std::string_view bytes_;
    std::size_t next_ = 0;
};

void RunOperation(OpenFolder& folder, OperationBytes& bytes)
{
    const MaterialDatabase& table = folder.table();
    switch (bytes.Take() % 6) {
    case 0:
        folder.Copy(bytes.Name(table), bytes.Name(table), [](std::string_view) { return false; });
        break;
    case 1:
        folder.Copy(bytes.Name(table), bytes.Text(), [](std::string_view) { return true; });
        break;
    case 2:
        folder.Rename(bytes.Name(table), bytes.Name(table));
        break;
    case 3:
        folder.Delete(bytes.Name(table));
        break;
    case 4:
        folder.SetProperty(bytes.Name(table), bytes.Text(), bytes.Text());
        break;
    default:
        folder.SetCellProperty(bytes.Name(table), bytes.Name(table), bytes.Text(), bytes.Text(), bytes.Take() & 1);
        break;
    }
}

// A name loaded from the files that a save changes (operations refuse such names).
bool NameChangesOnSave(const Material& material)
{
    const std::optional<std::string_view> name = material.Name();
    return name && FindNameFault(*name) == NameFault::Tab;
}

// Operations on `folder`, the saved files' table, then a save and a load:
// the loaded table equals the one in memory.
void CheckOperationsRoundTrip(OpenFolder& folder, MemoryPair& files, std::string_view steering)
{
    OperationBytes bytes(steering);
    for (unsigned count = bytes.Take() % 16; count > 0 && !bytes.empty(); --count)
        RunOperation(folder, bytes);
    // A save writes each cell's ids into its createCell: the table as saved.
    MaterialDatabase table = folder.table();
    if (files.SaveDefinitions(table) != 0) {
        FUZZ_CHECK(WouldWriteLineOfLimitLength(table));
        return;
    }
    FUZZ_CHECK(files.SaveSettings(table) == 0);

    MaterialDatabase loaded;
    if (loaded.LoadDefinitions(files.Define()) != 0) {
        FUZZ_CHECK(table.Materials().empty());
        return;
    }
    FUZZ_CHECK(loaded.LoadSettings(files.Settings()) == 0);
    FUZZ_CHECK(loaded.Materials().size() == table.Materials().size());
    const bool idsRepeat = IdsRepeat(table);
    for (std::size_t m = 0; m < table.Materials().size(); ++m) {
        const Material& a = table.Materials()[m];
        const Material& b = loaded.Materials()[m];
        FUZZ_CHECK(a.id == b.id);
        FUZZ_CHECK(SameProperties(a.properties, b.properties, NameChangesOnSave(a)));
        if (idsRepeat)
            continue;
        FUZZ_CHECK(a.cells.size() == b.cells.size());
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            FUZZ_CHECK(a.cells[c].partnerId == b.cells[c].partnerId);
            FUZZ_CHECK(SameProperties(a.cells[c].properties, b.cells[c].properties, false));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FilePair files = fuzz::SplitPair(data, size);
    // What follows a second zero byte steers the operations; without one,
    // the whole input does.
    std::string_view steering(reinterpret_cast<const char*>(data), size);
    if (const std::size_t zero = files.settings.find('\0'); zero != std::string_view::npos) {
        steering = files.settings.substr(zero + 1);
        files.settings = files.settings.substr(0, zero);
    }
    fuzz::QuietDiagnostics();
    MemoryPair disk{std::string(files.define), std::string(files.settings)};

    // Without findings of check, a save writes the files back byte for byte.
    const bool noFindings = CheckFiles(disk.Define(), disk.Settings()).empty();

    MaterialDatabase first;
    if (first.LoadDefinitions(disk.Define()) != 0) {
        FUZZ_CHECK(!noFindings);
        return 0;
    }
    const bool withSettings = first.LoadSettings(disk.Settings()) == 0;
    FUZZ_CHECK(withSettings || !noFindings);

    if (disk.SaveDefinitions(first) != 0) {
        FUZZ_CHECK(!noFindings);
        FUZZ_CHECK(disk.define == files.define);
        FUZZ_CHECK(WouldWriteLineOfLimitLength(first));
        return 0;
    }
    FUZZ_CHECK(!withSettings || disk.SaveSettings(first) == 0);
    const std::string savedDefine = disk.define;
    const std::string savedSettings = disk.settings;
    FUZZ_CHECK(!noFindings || (savedDefine == files.define && savedSettings == files.settings));
    FUZZ_CHECK(!HasLineOfLimitLength(savedDefine));

    // The second load is a folder's, as every face loads; the operations
    // then run on it. (Without settings, the first load's settings failed and
    // so does this one's: the define file's table stays, as checked below.)
    // The folder itself is never touched: the files come from memory, and
    // nothing is saved through it. Two loads fewer an input: 4.93 against
    // 5.23 s of CPU over a fixed corpus of 861 inputs, each run 8 times.
    OpenFolder folder("in-memory");
    const Outcome loaded = folder.Load(disk.Define(), disk.Settings());
    if (!loaded.done() && loaded.file == kDefineFileName) {
        FUZZ_CHECK(first.Materials().empty());
        return 0;
    }
    const MaterialDatabase& second = folder.table();
    FUZZ_CHECK(second.Materials().size() == first.Materials().size());
    bool tabNames = false;
    for (std::size_t m = 0; m < first.Materials().size(); ++m) {
        const Material& a = first.Materials()[m];
        const Material& b = second.Materials()[m];
        tabNames = tabNames || NameHoldsTab(a);
        FUZZ_CHECK(a.id == b.id);
        FUZZ_CHECK(SameProperties(a.properties, b.properties, NameHoldsTab(a)));
    }
    FUZZ_CHECK(disk.SaveDefinitions(second) == 0);
    if (!tabNames)
        FUZZ_CHECK(disk.define == savedDefine);
    if (!withSettings)
        return 0;

    FUZZ_CHECK(loaded.done());
    if (IdsRepeat(first))
        return 0;
    for (std::size_t m = 0; m < first.Materials().size(); ++m) {
        const Material& a = first.Materials()[m];
        const Material& b = second.Materials()[m];
        FUZZ_CHECK(a.cells.size() == b.cells.size());
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            FUZZ_CHECK(a.cells[c].partnerId == b.cells[c].partnerId);
            FUZZ_CHECK(SameProperties(a.cells[c].properties, b.cells[c].properties, false));
        }
    }
    // The settings writer puts the ids into each createCell: a copy, so that
    // the operations start from the table as loaded.
    MaterialDatabase secondSaved = second;
    FUZZ_CHECK(disk.SaveSettings(secondSaved) == 0);
    FUZZ_CHECK(disk.settings == savedSettings);
    CheckOperationsRoundTrip(folder, disk, steering);
    return 0;
}
