// The settings loader on any pair of files: it never crashes, and every cell
// it fills opens with its createCell line, belongs to the first material with
// the owner's id, and is the only cell of its owner for its partner.
#include "fuzz/FuzzSupport.h"
#include "model/table/CaseFold.h"
#include "model/table/MaterialDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    fuzz::QuietDiagnostics();
    const fuzz::FilePair files = fuzz::SplitPair(data, size);

    MaterialDatabase database;
    if (database.LoadDefinitions(ScriptSource::InMemory(files.define, kDefineFileName)) != 0)
        return 0;
    const int result = database.LoadSettings(ScriptSource::InMemory(files.settings, kSettingsFileName));
    FUZZ_CHECK(result == 0 || result == -1);

    for (std::size_t m = 0; m < database.Materials().size(); ++m) {
        const Material& material = database.Materials()[m];
        bool firstWithItsId = true;
        for (std::size_t earlier = 0; earlier < m; ++earlier)
            firstWithItsId = firstWithItsId && database.Materials()[earlier].id != material.id;
        FUZZ_CHECK(firstWithItsId || material.cells.empty());
        for (std::size_t c = 0; c < material.cells.size(); ++c) {
            const MaterialCell& cell = material.cells[c];
            FUZZ_CHECK(!cell.properties.empty() && EqualsNoCase(cell.properties[0].key, "createCell"));
            for (std::size_t earlier = 0; earlier < c; ++earlier)
                FUZZ_CHECK(material.cells[earlier].partnerId != cell.partnerId);
        }
    }
    return 0;
}
