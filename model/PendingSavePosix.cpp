#include "model/PendingSave.h"

#include "model/MaterialFilesSave.h"

namespace kestrin {

std::filesystem::path PendingRecordPath(const std::filesystem::path& folder)
{
    return MaterialFilePath(folder, ".MaterialManager.kestrin-pending");
}

void HidePendingRecord(const std::filesystem::path&) {}  // the leading dot hides it

}  // namespace kestrin
