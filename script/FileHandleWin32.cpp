#include "script/FileHandle.h"

#include <io.h>
#include <windows.h>

namespace kestrin {

FileHandle OpenRegularFile(const std::filesystem::path& path)
{
    FileHandle file(_wfopen(path.c_str(), L"rb"));
    if (file && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())))) != FILE_TYPE_DISK)
        file.reset();
    return file;
}

long long MeasureFile(std::FILE* file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

}  // namespace kestrin
