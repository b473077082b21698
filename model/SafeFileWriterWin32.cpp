#include "model/SafeFileWriter.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace kestrin {

namespace {

constexpr std::size_t kFlushThreshold = std::size_t{1} << 20;

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// True when the target is missing or may be written by us.
bool TargetIsWritable(const std::string& path, DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return true;
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string targetPath) : targetPath_(std::move(targetPath)) {}

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

bool SafeFileWriter::Open()
{
    replacePath_ = targetPath_;
    const DWORD attributes = GetFileAttributesA(replacePath_.c_str());
    if (!TargetIsWritable(replacePath_, attributes))
        return false;

    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = replacePath_ + ".kestrin-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(attempt) + ".tmp";
        if (StepFails(SaveStep::Create))
            return false;
        const HANDLE file = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            newPath_ = std::move(candidate);
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void SafeFileWriter::Write(std::string_view bytes)
{
    if (failed_ || handle_ == -1)
        return;
    buffer_.append(bytes);
    written_.Update(bytes.data(), bytes.size());
    if (buffer_.size() >= kFlushThreshold)
        FlushBuffer();
}

bool SafeFileWriter::FlushBuffer()
{
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        const std::size_t chunk = buffer_.size() - done < (1u << 30) ? buffer_.size() - done : (1u << 30);
        DWORD written = 0;
        if (StepFails(SaveStep::Write) ||
            !WriteFile(AsHandle(handle_), buffer_.data() + done, static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0)
            failed_ = true;
        else
            done += written;
    }
    buffer_.clear();
    return !failed_;
}

bool SafeFileWriter::Commit()
{
    if (handle_ == -1)
        return false;
    if (!FlushBuffer() || StepFails(SaveStep::Sync) || !FlushFileBuffers(AsHandle(handle_))) {
        Discard();
        return false;
    }
    const bool closed = CloseHandle(AsHandle(handle_)) && !StepFails(SaveStep::Close);
    handle_ = -1;
    if (!closed) {
        DeleteFileA(newPath_.c_str());
        newPath_.clear();
        return false;
    }
    const DWORD attributes = GetFileAttributesA(replacePath_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(newPath_.c_str(), attributes);
    if (StepFails(SaveStep::Replace) ||
        !MoveFileExA(newPath_.c_str(), replacePath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(newPath_.c_str());
        newPath_.clear();
        return false;
    }
    newPath_.clear();
    fingerprint_ = TakeFingerprint(targetPath_, written_.count(), written_.Digest());
    return true;
}

void SafeFileWriter::Discard()
{
    if (handle_ != -1)
        CloseHandle(AsHandle(handle_));
    handle_ = -1;
    if (!newPath_.empty())
        DeleteFileA(newPath_.c_str());
    newPath_.clear();
    buffer_.clear();
    failed_ = true;
}

}  // namespace kestrin
