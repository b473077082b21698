// The history record reader on any bytes: it never crashes, takes nothing
// longer than its limit, and takes only what the writer writes for the
// entry it read, byte for byte.
#include "fuzz/FuzzSupport.h"
#include "model/save/HistoryRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<HistoryEntry> entry = ParseHistoryRecord(bytes);
    if (!entry)
        return 0;
    FUZZ_CHECK(bytes.size() <= kHistoryRecordSizeLimit);
    FUZZ_CHECK(entry->time >= 0);
    FUZZ_CHECK(HistoryRecordText(*entry) == bytes);
    return 0;
}
