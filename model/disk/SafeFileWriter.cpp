#include "model/disk/SafeFileWriter.h"

#include "model/disk/SafeFileWriterPlatform.h"

#include <utility>

namespace kestrin {

namespace {

// Small writes are gathered up to this many bytes before they are handed
// to the system; a small buffer is faulted in quickly.
constexpr std::size_t kFlushThreshold = std::size_t{1} << 16;
// Every this many bytes handed to the system are sent on to disk at once
// (README, Performance: "write-back every 8 MiB": 420 against 481 ms).
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

// A save writes its new file at least once a block, so a new file untouched
// for this long belongs to no running save.
constexpr std::int64_t kStaleAfterSeconds = 10 * 60;

}  // namespace

void RemoveStaleNewFiles(const std::filesystem::path& targetPath, const std::vector<std::filesystem::path>& keep)
{
    // Only beside the target's own name: what a link leads to lies outside the folder.
    platform::RemoveNewFilesOlderThan(targetPath, kStaleAfterSeconds, keep);
}

bool TargetMayBeWritten(const std::filesystem::path& targetPath, std::string& reason)
{
    return platform::MayReplace(platform::FileToReplace(targetPath), reason);
}

bool ReplaceWith(const std::filesystem::path& newPath, const std::filesystem::path& targetPath, std::string& reason)
{
    if (platform::Replace(newPath, platform::FileToReplace(targetPath)))
        return true;
    reason = platform::LastErrorText();
    return false;
}

SafeFileWriter::SafeFileWriter(std::filesystem::path targetPath, FileSystem& files)
    : targetPath_(std::move(targetPath)), files_(files), handle_(platform::kNoHandle)
{
}

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

bool SafeFileWriter::Open()
{
    replacePath_ = platform::FileToReplace(targetPath_);
    if (!platform::MayReplace(replacePath_, reason_))
        return false;
    platform::NewFile file = files_.CreateBeside(replacePath_);
    if (file.handle == platform::kNoHandle) {
        NoteSystemFailure();
        return false;
    }
    newPath_ = std::move(file.path);
    handle_ = file.handle;
    // Grown step by step, the buffer would be copied and faulted in again and again.
    buffer_.reserve(kFlushThreshold);
    return true;
}

void SafeFileWriter::Write(const KeptRun& run)
{
    std::string_view bytes = run.bytes;
    if (failed_ || handle_ == platform::kNoHandle)
        return;
    if (buffer_.size() + bytes.size() < kFlushThreshold) {
        written_.Update(bytes.data(), bytes.size());
        buffer_.append(bytes);
        return;
    }
    if (!FlushBuffer())
        return;
    // A large piece goes to the system as it is, a step at a time, so that
    // the disk is busy with one step while the next is hashed and handed over.
    while (!bytes.empty() && !failed_) {
        const std::string_view step = bytes.substr(0, kWriteBackStep);
        written_.Update(step.data(), step.size());
        if (step.size() < kFlushThreshold)
            buffer_.append(step);
        else if (run.openFile != platform::kNoHandle)  // README, Performance: "kept runs copied file to file": 420 against 438 ms
            CopyAll(step, run.openFile, run.offset + static_cast<std::uint64_t>(step.data() - run.bytes.data()));
        else
            WriteAll(step);
        bytes.remove_prefix(step.size());
    }
}

bool SafeFileWriter::Complete()
{
    if (handle_ == platform::kNoHandle)
        return false;
    if (!FlushBuffer()) {
        Discard();
        return false;
    }
    if (!files_.Sync(handle_) || !files_.Close(std::exchange(handle_, platform::kNoHandle))) {
        NoteSystemFailure();
        Discard();
        return false;
    }
    if (!platform::CanReplaceNow(replacePath_)) {
        NoteSystemFailure();
        Discard();
        return false;
    }
    completed_ = true;
    return true;
}

bool SafeFileWriter::Replace()
{
    return PutInPlace([this](const auto& newPath, const auto& where) { return files_.Replace(newPath, where); },
                      replacePath_);
}

bool SafeFileWriter::PlaceNew()
{
    return PutInPlace([this](const auto& newPath, const auto& where) { return files_.PlaceNew(newPath, where); },
                      targetPath_);
}

template <typename Put>
bool SafeFileWriter::PutInPlace(Put put, const std::filesystem::path& where)
{
    if (!completed_)
        return false;
    if (!put(newPath_, where)) {
        NoteSystemFailure();
        Discard();
        return false;
    }
    newPath_.clear();
    completed_ = false;
    fingerprint_ = TakeFingerprint(targetPath_, written());
    return true;
}

void SafeFileWriter::NoteSystemFailure()
{
    reason_ = platform::LastErrorText();
}

bool SafeFileWriter::FlushBuffer()
{
    WriteAll(buffer_);
    buffer_.clear();
    return !failed_;
}

void SafeFileWriter::WriteAll(std::string_view bytes)
{
    std::size_t done = 0;
    while (!failed_ && done < bytes.size()) {
        const std::size_t taken = files_.WriteSome(handle_, bytes.data() + done, bytes.size() - done);
        if (taken == 0) {
            NoteSystemFailure();
            failed_ = true;
        } else {
            done += taken;
        }
    }
    NoteHandedOver(done);
}

void SafeFileWriter::CopyAll(std::string_view bytes, std::intptr_t source, std::uint64_t offset)
{
    std::size_t done = 0;
    while (!failed_ && done < bytes.size()) {
        const std::size_t taken =
            files_.CopySome(source, offset + done, handle_, bytes.size() - done);
        if (taken == 0)
            break;
        done += taken;
    }
    NoteHandedOver(done);
    // What the system could not copy (another program cut the file short,
    // or the files lie on systems that do not copy between them) is written
    // from the loaded bytes, as any other piece.
    if (!failed_ && done < bytes.size())
        WriteAll(bytes.substr(done));
}

void SafeFileWriter::NoteHandedOver(std::size_t bytes)
{
    handedOver_ += bytes;
    if (!failed_ && handedOver_ - writeBackFrom_ >= kWriteBackStep) {
        platform::StartWriteBack(handle_, writeBackFrom_, handedOver_ - writeBackFrom_);
        writeBackFrom_ = handedOver_;
    }
}

// Clearing up after a failure is no step of the save: it goes to the system directly.
void SafeFileWriter::Discard()
{
    if (handle_ != platform::kNoHandle)
        platform::Close(std::exchange(handle_, platform::kNoHandle));
    if (!newPath_.empty())
        platform::Remove(newPath_);
    newPath_.clear();
    buffer_.clear();
    failed_ = true;
    completed_ = false;
}

}  // namespace kestrin
