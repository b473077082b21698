#pragma once

#include "model/format/SettingsBlocks.h"
#include "script/FileBytes.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrin {

// The blocks (SettingsBlock) of the rest of a large settings file, from a
// line's start to the file's end, handed out a stretch at a time in file
// order. A thread of its own cuts them while the load reads the file's first
// part, so that the load can take one stretch's blocks while the next is
// cut; a stretch's block list is used again for a later one once the load
// is done with it. The bytes stay held until the last stretch is handed
// out; the thread stops early and is joined when this is let go.
class SettingsRestBlocks {
public:
    enum class Stretch { Cut, LineTooLong, NoneLeft };

    SettingsRestBlocks(std::shared_ptr<const FileBytes> bytes, std::uint32_t from);
    SettingsRestBlocks(const SettingsRestBlocks&) = delete;
    SettingsRestBlocks& operator=(const SettingsRestBlocks&) = delete;

    // The next stretch, in file order, once it is cut: its blocks are in
    // blocks() until the next call. LineTooLong when the stretch holds a line
    // too long for the reader (and every later call gives it again);
    // NoneLeft after the last. A stretch the thread could not cut (out of
    // memory) is cut here.
    Stretch Next();
    const std::vector<SettingsBlock>& blocks() const { return taken_; }

    // Waits for every stretch to be cut: whether one holds a line too long.
    bool RestHoldsLineTooLong();

private:
    enum class State : unsigned char { Waiting, Cut, LineTooLong };
    struct Part {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        State state = State::Waiting;
        std::vector<SettingsBlock> blocks;
    };

    void ScanAll(const std::stop_token& stop);
    State Cut(Part& part);
    // Waits until the thread is done with parts_[index], or ended before it;
    // cuts it here in the latter case.
    Part& Ready(std::size_t index);

    std::shared_ptr<const FileBytes> bytes_;
    std::vector<Part> parts_;
    std::mutex lock_;  // guards what follows, up to taken_
    std::condition_variable changed_;
    std::size_t partsDone_ = 0;  // parts the thread finished, in order
    bool threadEnded_ = false;
    std::vector<std::vector<SettingsBlock>> spares_;  // block lists the load is done with
    std::vector<SettingsBlock> taken_;
    std::size_t next_ = 0;
    bool lineTooLong_ = false;
    std::jthread thread_;  // last: asked to stop and joined before the rest goes
};

}  // namespace kestrin
