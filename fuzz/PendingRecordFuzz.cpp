// The pending record's reader on any bytes: it never crashes, it takes only
// what a save writes (the bytes are exactly the record written again), and
// every new file it names is a bare name in the folder.
#include "fuzz/FuzzSupport.h"
#include "model/save/PendingSave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<PendingSave> record = ParsePendingRecord(bytes, why);
    if (!record) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(FormatPendingRecord(*record) == bytes);
    for (const PendingFile* file : {&record->define, &record->settings}) {
        FUZZ_CHECK(file->newPath == file->newPath.filename());
        FUZZ_CHECK(file->newPath.is_relative() && !file->newPath.has_root_name());
        const std::string name = file->newPath.string();
        FUZZ_CHECK(name != "." && name != ".." && name.find('/') == std::string::npos);
    }
    return 0;
}
