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
#include "fuzz/FuzzSupport.h"
#include "model/CaseFold.h"
#include "model/FileCheck.h"
#include "model/MaterialDatabase.h"
#include "model/MaterialFileFormat.h"
#include "script/ScriptReader.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace {

using namespace kestrin;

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
    const std::optional<std::string_view> name = material.properties.GetValue("name");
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
    for (const Material& material : database.materials) {
        lines.clear();
        if (AppendDefineLines(lines, material.properties) >= kLineLengthLimit)
            return true;
    }
    return false;
}

bool IdsRepeat(const MaterialDatabase& database)
{
    std::set<std::int32_t> ids;
    for (const Material& material : database.materials) {
        if (!ids.insert(material.id).second)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FilePair files = fuzz::SplitPair(data, size);
    const std::string define = fuzz::ScratchFile(kDefineFileName);
    const std::string settings = fuzz::ScratchFile(kSettingsFileName);
    fuzz::WriteScratch(define, files.define);
    fuzz::WriteScratch(settings, files.settings);

    // Without findings of check, a save writes the files back byte for byte.
    const bool noFindings = CheckFiles(std::filesystem::path(define).parent_path()).empty();

    MaterialDatabase first;
    if (first.LoadDefinitions(define) != 0) {
        FUZZ_CHECK(!noFindings);
        return 0;
    }
    const bool withSettings = first.LoadSettings(settings) == 0;
    FUZZ_CHECK(withSettings || !noFindings);

    if (first.SaveDefinitions(define) != 0) {
        FUZZ_CHECK(!noFindings);
        FUZZ_CHECK(fuzz::ReadScratch(define) == files.define);
        FUZZ_CHECK(WouldWriteLineOfLimitLength(first));
        return 0;
    }
    FUZZ_CHECK(!withSettings || first.SaveSettings(settings) == 0);
    const std::string savedDefine = fuzz::ReadScratch(define);
    const std::string savedSettings = fuzz::ReadScratch(settings);
    FUZZ_CHECK(!noFindings || (savedDefine == files.define && savedSettings == files.settings));
    FUZZ_CHECK(!HasLineOfLimitLength(savedDefine));

    MaterialDatabase second;
    if (second.LoadDefinitions(define) != 0) {
        FUZZ_CHECK(first.materials.empty());
        return 0;
    }
    FUZZ_CHECK(second.materials.size() == first.materials.size());
    bool tabNames = false;
    for (std::size_t m = 0; m < first.materials.size(); ++m) {
        const Material& a = first.materials[m];
        const Material& b = second.materials[m];
        tabNames = tabNames || NameHoldsTab(a);
        FUZZ_CHECK(a.id == b.id);
        FUZZ_CHECK(SameProperties(a.properties, b.properties, NameHoldsTab(a)));
    }
    FUZZ_CHECK(second.SaveDefinitions(define) == 0);
    if (!tabNames)
        FUZZ_CHECK(fuzz::ReadScratch(define) == savedDefine);
    if (!withSettings)
        return 0;

    FUZZ_CHECK(second.LoadSettings(settings) == 0);
    if (IdsRepeat(first))
        return 0;
    for (std::size_t m = 0; m < first.materials.size(); ++m) {
        const Material& a = first.materials[m];
        const Material& b = second.materials[m];
        FUZZ_CHECK(a.cells.size() == b.cells.size());
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            FUZZ_CHECK(a.cells[c].partnerId == b.cells[c].partnerId);
            FUZZ_CHECK(SameProperties(a.cells[c].properties, b.cells[c].properties, false));
        }
    }
    FUZZ_CHECK(second.SaveSettings(settings) == 0);
    FUZZ_CHECK(fuzz::ReadScratch(settings) == savedSettings);
    return 0;
}
