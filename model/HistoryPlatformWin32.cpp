/*
 * Gives the history its default folder on Windows and keeps, creates and reads files through Win32
 * handles. FileHandle owns each handle opened here, so the early returns need no closing of their
 * own. KeepFileAs lets HasOneName decide between a hard link and a copy. Most failures become text
 * through LastErrorText, which has to run before another system call replaces the last error.
 */
#include "model/HistoryPlatform.h"

#include "model/SafeFileWriterPlatform.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace kestrin::platform {

namespace {

// Closes a handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Gives up the handle before closing it, so the destructor does not close it again, and tells
    // whether closing worked. The handle must be open.
    bool Close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// Without FILE_SHARE_WRITE an open would fail while another program has the file open for writing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file itself, not what a reparse point (a link) leads to.
HANDLE OpenItself(const std::filesystem::path& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// A plain file with one name: nothing else can change it under the history.
bool HasOneName(const std::filesystem::path& path)
{
    // Access 0 is enough to query the attributes and the link count, and needs no right to read
    // the contents.
    const FileHandle file(OpenItself(path, 0));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.open() && GetFileInformationByHandle(file.get(), &information) &&
           !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           information.nNumberOfLinks == 1;
}

std::string Failure(const char* what, const std::filesystem::path& path)
{
    return std::string(what) + " " + path.string() + ": " + LastErrorText();
}

}  // namespace

std::optional<std::filesystem::path> EnvironmentPath(const char* name)
{
    // Each byte is widened as it stands, which is right for ASCII names such as LOCALAPPDATA.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> DefaultHistoryRoot()
{
    std::optional<std::filesystem::path> local = EnvironmentPath("LOCALAPPDATA");
    if (!local || local->empty())
        return std::nullopt;
    return *local / "Kestrin" / "history";
}

bool KeepFileAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    std::error_code error;
    // Links are followed first because HasOneName turns down a reparse point: a material file
    // reached through a link could otherwise only be copied.
    const std::filesystem::path file = std::filesystem::canonical(from, error);
    if (error) {
        reason = "cannot read " + from.string() + ": " + error.message();
        return false;
    }
    if (HasOneName(file) && CreateHardLinkW(to.c_str(), file.c_str(), nullptr))
        return true;
    // TRUE makes the copy fail when `to` exists, so nothing is overwritten.
    if (CopyFileW(file.c_str(), to.c_str(), TRUE))
        return true;
    reason = Failure("cannot copy", file);
    return false;
}

bool CreateFileWith(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // Close comes last in the chain so that an error on closing also counts as a failed write.
    if (!file.open() || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !file.Close()) {
        reason = Failure("cannot write", path);
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit, std::string& bytes, std::string& reason)
{
    // The checks and the reading share this one handle, so the file that was checked is the file
    // that is read, even if the path changes hands in between.
    const FileHandle file(OpenItself(path, GENERIC_READ));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.open() || !GetFileInformationByHandle(file.get(), &information)) {
        reason = LastErrorText();
        return false;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        reason = "a symbolic link";
        return false;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file.get()) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return false;
    }
    const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    // Tested before the resize, so `limit` also bounds the memory taken. A file of exactly `limit`
    // bytes passes.
    if (size > limit) {
        reason = "larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Pieces of at most 1 MiB fit a DWORD: 2500000 bytes are asked for as 1048576, 1048576 and
        // 402848 when every read is filled.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD count = 0;
        if (!ReadFile(file.get(), bytes.data() + done, want, &count, nullptr) || count == 0) {
            reason = count == 0 ? "shorter than its size" : LastErrorText();
            return false;
        }
        done += count;
    }
    return true;
}

}  // namespace kestrin::platform
