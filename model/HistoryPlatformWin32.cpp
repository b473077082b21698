#include "model/HistoryPlatform.h"

#include <windows.h>

#include <cstdlib>
#include <system_error>

namespace kestrin::platform {

namespace {

// The number of names the file has, 0 when it cannot be told.
DWORD LinkCount(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD links = GetFileInformationByHandle(file, &information) ? information.nNumberOfLinks : 0;
    CloseHandle(file);
    return links;
}

}  // namespace

std::optional<std::filesystem::path> EnvironmentPath(const char* name)
{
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
    // A file with another name could change under the history through it.
    if (LinkCount(from) == 1 && CreateHardLinkW(to.c_str(), from.c_str(), nullptr))
        return true;
    std::error_code error;
    if (std::filesystem::copy_file(from, to, error))
        return true;
    reason = "cannot copy " + from.filename().string() + ": " + error.message();
    return false;
}

}  // namespace kestrin::platform
