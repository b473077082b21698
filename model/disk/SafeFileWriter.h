#pragma once

#include "model/disk/FileSystem.h"
#include "model/disk/KeptRun.h"
#include "script/ByteHasher.h"
#include "script/FileFingerprint.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Removes what saves of `targetPath` that were killed left behind in its
// folder: their new files, once nobody has written to them for ten minutes,
// except those in `keep` (the folder's files, named by their names).
// Quietly; never through a link, never outside the folder.
void RemoveStaleNewFiles(const std::filesystem::path& targetPath, const std::vector<std::filesystem::path>& keep = {});

// False when a save of `targetPath` would be refused before writing: the
// target exists but may not be written (see SafeFileWriter::Open); `reason`
// then says why.
bool TargetMayBeWritten(const std::filesystem::path& targetPath, std::string& reason);

// Puts the complete file `newPath` in the place of the target `targetPath`
// in one step, as SafeFileWriter::Replace does. False on failure, with the
// system's reason.
bool ReplaceWith(const std::filesystem::path& newPath, const std::filesystem::path& targetPath, std::string& reason);

// The one way Kestrin writes a file. The bytes go to a new file beside the
// target, in the target's folder; only a complete, flushed and synced new file replaces the target,
// in one step. On any failure the new file is removed and the target keeps
// its exact bytes.
//
//   SafeFileWriter out(path);
//   if (!out.Open()) ...;
//   out.Write(...);  // buffered; a failure is remembered
//   if (!out.Commit()) ...;
//
// Commit is Complete and then Replace; a save of several files completes
// every new file before it replaces the first target. Every step goes
// through `files`, which outlives the writer.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::filesystem::path targetPath, FileSystem& files = SystemFiles());
    ~SafeFileWriter();  // discards the new file unless committed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Refuses a target that exists but may not be written, and creates the
    // new file. False when nothing can be written.
    bool Open();
    void Write(std::string_view bytes) { Write(KeptRun{bytes, -1, 0}); }
    // A kept run: a large one is copied from its file where that is open.
    void Write(const KeptRun& run);
    // Writes out, flushes to disk and replaces the target. False on failure.
    bool Commit() { return Complete() && Replace(); }
    // Everything up to the replace: writes out, flushes to disk and closes
    // the new file, and finds that nothing holds the target against being
    // replaced. False on failure, and the new file is gone.
    bool Complete();
    // Puts the completed new file in the target's place. False on failure
    // (also when Complete did not succeed), and the new file is gone.
    bool Replace();
    // Puts the completed new file at the target's name where nothing stands
    // there, for a file of Kestrin's own: never over another file, never
    // through a link. False on failure, and the new file is gone.
    bool PlaceNew();
    // The target as written, once Replace succeeded.
    const FileFingerprint& fingerprint() const { return fingerprint_; }
    // The new file, from Open until Replace puts it in the target's place.
    const std::filesystem::path& newPath() const { return newPath_; }
    // The count and hash (ByteHasher) of the bytes written so far.
    ContentFingerprint written() const { return {written_.count(), written_.Digest()}; }
    // Why the step that failed failed, as the system put it.
    const std::string& failureReason() const { return reason_; }

private:
    template <typename Put>
    bool PutInPlace(Put put, const std::filesystem::path& where);
    void NoteSystemFailure();
    bool FlushBuffer();
    void WriteAll(std::string_view bytes);
    void CopyAll(std::string_view bytes, std::intptr_t source, std::uint64_t offset);
    void NoteHandedOver(std::size_t bytes);
    void Discard();

    std::filesystem::path targetPath_;
    FileSystem& files_;
    std::filesystem::path replacePath_;  // the file that is replaced: the target, or where its link points
    std::filesystem::path newPath_;
    std::string buffer_;  // bytes not yet handed to the system
    std::string reason_;
    ByteHasher written_;
    FileFingerprint fingerprint_;
    std::uint64_t handedOver_ = 0;     // bytes given to the system
    std::uint64_t writeBackFrom_ = 0;  // the first of them not yet sent on to disk
    std::intptr_t handle_;  // the new file while it is open, as SafeFileWriterPlatform.h keeps it
    bool failed_ = false;
    bool completed_ = false;  // closed whole, waiting for Replace
};

}  // namespace kestrin
