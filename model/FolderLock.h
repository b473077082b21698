#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrin {

// An advisory lock on a folder, held by a save of the material files from
// its check that nobody changed them until it has replaced both, so that
// two Kestrins (any mix of the programs) saving one folder take turns: the
// second sees the first one's files and refuses, instead of replacing them
// with its own and losing the first one's change. The system drops the lock
// when its holder ends, however it ends. Only Kestrin honours it.
class FolderLock {
public:
    // Waits while another process holds the lock on `folder`.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the lock could not be taken (a folder that cannot be opened).
    bool held() const;

private:
    std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace kestrin
