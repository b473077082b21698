#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kestrin {

// How long a save waits for another program that holds the folder's lock:
// after `noticeAfter` the waiting one is told, after `giveUpAfter` it fails.
struct FolderLockWaits {
    std::chrono::milliseconds noticeAfter{1000};
    std::chrono::milliseconds giveUpAfter{30000};
};

// The waits every FolderLock uses.
const FolderLockWaits& CurrentFolderLockWaits();
// Shortens them; only tests call it.
void SetFolderLockWaitsForTesting(const FolderLockWaits& waits);

// An advisory lock on a folder, held by a save of the material files from
// its check that nobody changed them until it has replaced both, so that
// two Kestrins (any mix of the programs) saving one folder take turns: the
// second sees the first one's files and refuses, instead of replacing them
// with its own and losing the first one's change. The system drops the lock
// when its holder ends, however it ends. Only Kestrin honours it.
class FolderLock {
public:
    // Waits while another process holds the lock on `folder`, calling
    // `onWaiting` once when the wait passes CurrentFolderLockWaits().noticeAfter,
    // and gives up after giveUpAfter.
    explicit FolderLock(const std::filesystem::path& folder, const std::function<void()>& onWaiting = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the lock could not be taken: a folder that cannot be
    // opened, something else in the place of the lock file (Windows; at
    // once, without a wait), or another program that kept it too long.
    bool held() const { return held_; }
    // Why it is not held, as the user reads it.
    const std::string& failureReason() const { return reason_; }
    // The file of the folder that is in the way, or empty when the reason
    // is about the folder or another program.
    const std::string& failedFile() const { return file_; }

private:
    std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
    bool held_ = false;
    std::string file_;
    std::string reason_;
};

}  // namespace kestrin
