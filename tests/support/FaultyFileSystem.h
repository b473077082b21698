#pragma once

#include "model/disk/FileSystem.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace kestrin::test {

// The steps of a save, in the order they run: one Create, one Write per
// block handed to the system, then Sync, Close and Replace. A save of the
// pair ends with Remove, of the record that it was under way.
enum class SaveStep { Create, Write, Sync, Close, Replace, Remove };

// The system's file system, asking `failWhen` before each step of saving a
// target (after it, for Close): true makes the step fail as its system call
// would, with EIO. `failWhen` may also look at the folder, change it, or end
// the process, as a crash at that step would.
class FaultyFileSystem : public FileSystem {
public:
    using FailWhen = std::function<bool(SaveStep step, const std::filesystem::path& target)>;
    explicit FaultyFileSystem(FailWhen when = {}) : failWhen(std::move(when)) {}

    FailWhen failWhen;

    platform::NewFile CreateBeside(const std::filesystem::path& path) override
    {
        if (Fails(SaveStep::Create, path))
            return {};
        platform::NewFile file = FileSystem::CreateBeside(path);
        targets_[file.handle] = path;
        return file;
    }
    std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size) override
    {
        return Fails(SaveStep::Write, targets_[file]) ? 0 : FileSystem::WriteSome(file, bytes, size);
    }
    std::size_t CopySome(NativeHandle source, std::uint64_t offset, NativeHandle file, std::size_t size) override
    {
        return Fails(SaveStep::Write, targets_[file]) ? 0 : FileSystem::CopySome(source, offset, file, size);
    }
    bool Sync(NativeHandle file) override { return !Fails(SaveStep::Sync, targets_[file]) && FileSystem::Sync(file); }
    bool Close(NativeHandle file) override
    {
        const std::filesystem::path target = std::move(targets_[file]);
        targets_.erase(file);
        return FileSystem::Close(file) && !Fails(SaveStep::Close, target);
    }
    bool Replace(const std::filesystem::path& newPath, const std::filesystem::path& path) override
    {
        return !Fails(SaveStep::Replace, path) && FileSystem::Replace(newPath, path);
    }
    bool PlaceNew(const std::filesystem::path& newPath, const std::filesystem::path& path) override
    {
        return !Fails(SaveStep::Replace, path) && FileSystem::PlaceNew(newPath, path);
    }
    void Remove(const std::filesystem::path& path) override
    {
        if (!Fails(SaveStep::Remove, path))
            FileSystem::Remove(path);
    }

private:
    bool Fails(SaveStep step, const std::filesystem::path& target)
    {
        if (!failWhen || !failWhen(step, target))
            return false;
        errno = EIO;
        return true;
    }

    std::map<NativeHandle, std::filesystem::path> targets_;  // each open new file's target
};

}  // namespace kestrin::test
