#pragma once

#include "model/disk/SafeFileWriterPlatform.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kestrin {

// The calls by which a save makes a new file, writes it, flushes it, puts it
// in its target's place and removes its record: the system's own calls
// (SafeFileWriterPlatform.h). The program saves through SystemFiles(); a
// test passes a FileSystem of its own that makes a step fail as a full disk
// or a held file would, so the save itself holds no test hook.
class FileSystem {
public:
    using NativeHandle = platform::NativeHandle;

    FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem() = default;

    virtual platform::NewFile CreateBeside(const std::filesystem::path& path) { return platform::CreateBeside(path); }
    virtual std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size)
    {
        return platform::WriteSome(file, bytes, size);
    }
    virtual std::size_t CopySome(NativeHandle source, std::uint64_t offset, NativeHandle file, std::size_t size)
    {
        return platform::CopySome(source, offset, file, size);
    }
    virtual bool Sync(NativeHandle file) { return platform::Sync(file); }
    virtual bool Close(NativeHandle file) { return platform::Close(file); }
    virtual bool Replace(const std::filesystem::path& newPath, const std::filesystem::path& path)
    {
        return platform::Replace(newPath, path);
    }
    virtual bool PlaceNew(const std::filesystem::path& newPath, const std::filesystem::path& path)
    {
        return platform::PlaceNew(newPath, path);
    }
    virtual void Remove(const std::filesystem::path& path) { platform::Remove(path); }
};

// The system's file system, which every save uses unless told otherwise.
inline FileSystem& SystemFiles()
{
    static FileSystem system;
    return system;
}

}  // namespace kestrin
