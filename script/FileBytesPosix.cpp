#include "script/FileBytes.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kestrin {

namespace {

// The page guard: every live mapping's address range, where the handler of
// SIGBUS (a mapped page that the file no longer has) can find it without
// taking a lock. A fault in a known range puts zero pages over the rest of
// that mapping, marks it damaged and lets the read go on; any other fault
// goes to the handler that was there before. The handler touches only
// atomics and makes one system call (mmap, a plain system call on Linux).
struct GuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};
constexpr std::size_t kGuardedRanges = 64;
std::array<GuardedRange, kGuardedRanges> guardedRanges;
std::mutex guardSlots;
struct sigaction previousHandler {};
// Taken before the handler is installed: sysconf may not be called in it.
std::uintptr_t pageSize = 4096;

void PassOn(int signal, siginfo_t* info, void* context)
{
    if ((previousHandler.sa_flags & SA_SIGINFO) != 0 && previousHandler.sa_sigaction != nullptr) {
        previousHandler.sa_sigaction(signal, info, context);
        return;
    }
    if (previousHandler.sa_handler != SIG_IGN && previousHandler.sa_handler != SIG_DFL &&
        previousHandler.sa_handler != nullptr) {
        previousHandler.sa_handler(signal);
        return;
    }
    // The default action: with it back in place, the fault comes again on
    // return and ends the program as it would have without the guard.
    sigaction(SIGBUS, &previousHandler, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : guardedRanges) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = range.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        const std::uintptr_t page = address & ~(pageSize - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0) == MAP_FAILED)
            break;
        range.damaged.store(true, std::memory_order_release);
        return;
    }
    PassOn(signal, info, context);
}

void InstallGuard()
{
    pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousHandler);
}

std::uintptr_t PageEnd(std::uintptr_t address)
{
    return (address + pageSize - 1) & ~(pageSize - 1);
}

// A free slot for the mapping at [begin, end), or kGuardedRanges when all are taken.
std::size_t Guard(std::uintptr_t begin, std::uintptr_t end)
{
    static std::once_flag installed;
    std::call_once(installed, InstallGuard);
    const std::lock_guard<std::mutex> lock(guardSlots);
    for (std::size_t slot = 0; slot < kGuardedRanges; ++slot) {
        GuardedRange& range = guardedRanges[slot];
        if (range.begin.load(std::memory_order_relaxed) != 0)
            continue;
        range.damaged.store(false, std::memory_order_relaxed);
        range.end.store(end, std::memory_order_relaxed);
        range.begin.store(begin, std::memory_order_release);
        return slot;
    }
    return kGuardedRanges;
}

void Unguard(std::size_t slot)
{
    const std::lock_guard<std::mutex> lock(guardSlots);
    guardedRanges[slot].begin.store(0, std::memory_order_release);
    guardedRanges[slot].end.store(0, std::memory_order_release);
}

}  // namespace

std::shared_ptr<const FileBytes> FileBytes::Read(std::FILE* file, std::uint32_t size)
{
    if (size == 0)
        return ReadIntoBlock(file, size);
    // MAP_POPULATE maps every page the file cache holds in one go, rather
    // than a fault for each few pages as the loader reaches them.
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fileno(file), 0);
    if (mapping == MAP_FAILED)
        return ReadIntoBlock(file, size);
    const auto begin = reinterpret_cast<std::uintptr_t>(mapping);
    const std::size_t slot = Guard(begin, PageEnd(begin + size));
    if (slot == kGuardedRanges) {
        munmap(mapping, size);
        return ReadIntoBlock(file, size);
    }
    auto bytes = std::make_shared<FileBytes>(Token{});
    bytes->data_ = static_cast<const unsigned char*>(mapping);
    bytes->size_ = size;
    bytes->mapped_ = true;
    bytes->guardSlot_ = slot;
    // Kept open beside the mapping (which holds the file anyway); without
    // it, a save writes the bytes from the mapping instead.
    bytes->sourceFile_ = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    return bytes;
}

FileBytes::~FileBytes()
{
    if (!mapped_) {
        delete[] data_;
        return;
    }
    Unguard(guardSlot_);
    munmap(const_cast<unsigned char*>(data_), size_);
    if (sourceFile_ >= 0)
        close(static_cast<int>(sourceFile_));
}

bool FileBytes::damaged() const
{
    return mapped_ && guardedRanges[guardSlot_].damaged.load(std::memory_order_acquire);
}

}  // namespace kestrin
