/*
 * Gives the pending record a plain name and hides it by attribute; a failure to hide it is not
 * reported.
 */
#include "model/save/PendingSave.h"

#include "model/disk/FolderFilePath.h"

#include <windows.h>

namespace kestrin {

std::filesystem::path PendingRecordPath(const std::filesystem::path& folder)
{
    return MaterialFilePath(folder, "MaterialManager.kestrin-pending");
}

void HidePendingRecord(const std::filesystem::path& recordPath)
{
    const DWORD attributes = GetFileAttributesW(recordPath.c_str());
    // The call replaces the whole set, so the present attributes are passed along.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(recordPath.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace kestrin
