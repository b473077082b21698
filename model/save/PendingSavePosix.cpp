#include "model/save/PendingSave.h"

#include "model/disk/FolderFilePath.h"

namespace kestrin {

std::filesystem::path PendingRecordPath(const std::filesystem::path& folder)
{
    return MaterialFilePath(folder, ".MaterialManager.kestrin-pending");
}

void HidePendingRecord(const std::filesystem::path&) {}  // the leading dot hides it

}  // namespace kestrin
