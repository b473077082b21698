#pragma once

// The two system calls behind FolderLock: FolderLockPosix.cpp and
// FolderLockWin32.cpp define them, FolderLock.cpp holds the wait.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrin::platform {

enum class LockAttempt {
    Taken,   // `handle` holds the lock
    Busy,    // another process holds it
    Failed,  // the folder refuses us, or something of its own stands where the
             // lock file goes (`file` names it); `reason` says why
};

LockAttempt TryLockFolder(const std::filesystem::path& folder, std::intptr_t& handle, std::string& file,
                          std::string& reason);
// Drops a lock that TryLockFolder took.
void UnlockFolder(std::intptr_t handle);

}  // namespace kestrin::platform
