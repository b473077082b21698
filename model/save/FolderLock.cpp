/*
 * Repeats the platform's non-blocking try inside the constructor until the lock is taken, the try
 * fails outright or the time runs out. The outcome is left in held_, with reason_ filled by the
 * platform call or by the timeout. The destructor releases only a lock that was taken.
 */
#include "model/save/FolderLock.h"

#include "model/save/FolderLockPlatform.h"

#include <thread>

namespace kestrin {

namespace {

// Between two tries of a held lock; short beside the time a save holds it.
constexpr std::chrono::milliseconds kRetryInterval{20};

FolderLockWaits& Waits()
{
    static FolderLockWaits waits;
    return waits;
}

}  // namespace

const FolderLockWaits& CurrentFolderLockWaits()
{
    return Waits();
}

void SetFolderLockWaitsForTesting(const FolderLockWaits& waits)
{
    Waits() = waits;
}

FolderLock::FolderLock(const std::filesystem::path& folder, const std::function<void()>& onWaiting) : handle_(-1)
{
    using Clock = std::chrono::steady_clock;
    // Copied once, so a wait keeps the same limits from start to end.
    const FolderLockWaits waits = CurrentFolderLockWaits();
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        switch (platform::TryLockFolder(folder, handle_, file_, reason_)) {
        case platform::LockAttempt::Taken:
            held_ = true;
            return;
        case platform::LockAttempt::Failed:
            return;
        case platform::LockAttempt::Busy:
            break;
        }
        // Measured after a try, so even a giveUpAfter of zero allows one attempt. With the default
        // waits, the notice comes after about 1 second and the failure after about 30.
        const Clock::duration waited = Clock::now() - start;
        if (waited >= waits.giveUpAfter) {
            reason_ = "another program is still saving in this folder";
            return;
        }
        if (!told && waited >= waits.noticeAfter) {
            told = true;
            if (onWaiting)
                onWaiting();
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

FolderLock::~FolderLock()
{
    if (held_)
        platform::UnlockFolder(handle_);
}

}  // namespace kestrin
