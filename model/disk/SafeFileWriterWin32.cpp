/*
 * Carries out the steps of a save with Windows calls: a new file is created beside the target,
 * written, flushed, closed and moved over it. Another program that holds the target open can block
 * the move, so both the check beforehand and the move itself run inside RetryWhileHeld. Functions
 * that can fail leave the cause in the thread's last error, which LastErrorText must read before
 * another call changes it. Creation and clean-up share one name pattern and must change together.
 */
#include "model/disk/SafeFileWriterPlatform.h"

#include "script/HeldFileWaitWin32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestrin::platform {

namespace {

HANDLE AsHandle(NativeHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

// A new file's name: the target's path + ".kestrin-" + process id + "-" +
// attempt + ".tmp".
constexpr wchar_t kNewFileMark[] = L".kestrin-";
constexpr wchar_t kNewFileEnd[] = L".tmp";

// The test for empty text is needed because all_of is true for it; without it "12-" or "-5" would
// pass as two numbers.
bool AllDigits(std::wstring_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Windows' own comparison of file names: without regard to case, in every script.
bool SameNameText(std::wstring_view a, std::wstring_view b)
{
    // The lengths are passed because a view into a longer name has no null at its end.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether `entry` is a name CreateBeside gives for a target named `name`.
bool IsNewFileName(std::wstring_view entry, std::wstring_view name)
{
    const std::wstring prefix = std::wstring(name) + kNewFileMark;
    const std::wstring_view end = kNewFileEnd;
    // For "mod.txt" the entry "mod.txt.kestrin-4120-0.tmp" splits into a prefix of 16 characters,
    // "4120-0" and an end of 4. Requiring more than 20 keeps prefix and end from overlapping and
    // leaves something between them.
    if (entry.size() <= prefix.size() + end.size() || !SameNameText(entry.substr(0, prefix.size()), prefix) ||
        !SameNameText(entry.substr(entry.size() - end.size()), end))
        return false;
    const std::wstring_view unique = entry.substr(prefix.size(), entry.size() - prefix.size() - end.size());
    // Splits at the first dash; a second one, as in "1-2-3", stays in the right half and fails the
    // digit test.
    const std::size_t dash = unique.find(L'-');
    return dash != std::wstring_view::npos && AllDigits(unique.substr(0, dash)) && AllDigits(unique.substr(dash + 1));
}

std::uint64_t AsCount(const FILETIME& time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

std::filesystem::path FileToReplace(const std::filesystem::path& target)
{
    return target;
}

bool MayReplace(const std::filesystem::path& path, std::string& reason)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        reason = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "not a regular file" : "the file is read-only";
        return false;
    }
    // Attributes do not show access rights, so a real open for writing tests them. OPEN_EXISTING
    // neither creates the file nor empties it.
    const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        reason = LastErrorText();
        return false;
    }
    CloseHandle(probe);
    return true;
}

bool CanReplaceNow(const std::filesystem::path& path)
{
    return RetryWhileHeld([&path] {
        // Opening it for deleting fails while a holder does not share that.
        const HANDLE probe = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A missing target cannot be held by anyone and counts as free; any other error fails this
        // attempt.
        if (probe == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        CloseHandle(probe);
        return true;
    });
}

NewFile CreateBeside(const std::filesystem::path& path)
{
    // Process 4120 tries "-4120-0.tmp", then "-4120-1.tmp", up to "-4120-99.tmp". CREATE_NEW never
    // opens an existing file, so two saves cannot write to the same one. Only a taken name leads
    // to the next attempt.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = path.native() + kNewFileMark + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(attempt) + kNewFileEnd;
        // Share mode 0 keeps others from opening or deleting the file while it is written. It also
        // means that the handle must be closed before the file can be moved.
        const HANDLE file =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return {std::move(candidate), reinterpret_cast<NativeHandle>(file)};
        if (GetLastError() != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size)
{
    const DWORD chunk = static_cast<DWORD>(std::min(size, std::size_t{1} << 30));  // WriteFile counts in a DWORD
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), bytes, chunk, &written, nullptr))
        return 0;
    return written;
}

std::size_t CopySome(NativeHandle, std::uint64_t, NativeHandle, std::size_t)
{
    return 0;  // loaded bytes are read into memory here, never mapped
}

// Nothing depends on this head start: Sync flushes the whole file in the end.
void StartWriteBack(NativeHandle, std::uint64_t, std::uint64_t)
{
}

bool Sync(NativeHandle file)
{
    return FlushFileBuffers(AsHandle(file));
}

bool Close(NativeHandle file)
{
    return CloseHandle(AsHandle(file));
}

bool Replace(const std::filesystem::path& newPath, const std::filesystem::path& path)
{
    // Set before the move, so that a hidden target, say, is still hidden when the new file appears
    // under its name. A failure here does not stop the save.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(newPath.c_str(), attributes);
    return RetryWhileHeld([&] {
        // Write-through makes the call return only once the move is on disk, much as the folder
        // sync does on POSIX.
        return MoveFileExW(newPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
}

std::string LastErrorText()
{
    // Taken first, since the calls below may change it.
    const DWORD error = GetLastError();
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in `text`, hence the
    // cast and the LocalFree, which accepts null when no text was found. IGNORE_INSERTS leaves
    // marks such as %1 alone, as there are no arguments for them.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length ? std::string(text, length) : "system error " + std::to_string(error);
    LocalFree(text);
    // The system's texts end in a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

void Remove(const std::filesystem::path& path)
{
    DeleteFileW(path.c_str());
}

bool PlaceNew(const std::filesystem::path& newPath, const std::filesystem::path& path)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything stands.
    return MoveFileExW(newPath.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool IsNewFileNameOf(const std::filesystem::path& entry, const std::filesystem::path& targetName)
{
    return IsNewFileName(entry.native(), targetName.native());
}

void RemoveNewFilesOlderThan(const std::filesystem::path& path, std::int64_t seconds,
                             const std::vector<std::filesystem::path>& keep)
{
    // The wildcard only narrows the search: it also matches names without two numbers in the
    // middle, so IsNewFileName decides below.
    const std::wstring pattern = path.native() + kNewFileMark + L"*" + kNewFileEnd;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticksPerSecond = 10000000;  // FILETIME counts 100 ns
    // Ten minutes are 600 * 10000000 = 6000000000 ticks; a file last written before `oldest` may
    // go.
    const std::uint64_t oldest = AsCount(now) - static_cast<std::uint64_t>(seconds) * ticksPerSecond;
    const std::wstring name = path.filename().native();
    do {
        const bool plainFile = !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        const std::filesystem::path entryPath = path.parent_path() / found.cFileName;
        // Compares whole paths as written, so `keep` has to name the folder the way `path` does.
        const bool kept = std::find(keep.begin(), keep.end(), entryPath) != keep.end();
        if (plainFile && !kept && IsNewFileName(found.cFileName, name) && AsCount(found.ftLastWriteTime) < oldest)
            DeleteFileW(entryPath.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace kestrin::platform
