#include "model/format/SettingsRestBlocks.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace kestrin {

namespace {

// The rest is cut into this many stretches, each at least kFewestStretchBytes
// long: enough that the load is seldom kept waiting for the next, few enough
// that each costs little to hand over.
constexpr std::uint32_t kStretches = 16;
constexpr std::uint32_t kFewestStretchBytes = std::uint32_t{1} << 20;

}  // namespace

SettingsRestBlocks::SettingsRestBlocks(std::shared_ptr<const FileBytes> bytes, std::uint32_t from)
    : bytes_(std::move(bytes))
{
    const std::uint32_t size = bytes_->size();
    const std::uint32_t step = std::max(kFewestStretchBytes, (size - from) / kStretches);
    for (std::uint32_t start = from; start < size;) {
        // A stretch ends where a line starts; with no line start close by,
        // it takes in the next step too.
        std::uint32_t to = 0;
        for (std::uint32_t near = start; to == 0;) {
            near = size - near > step ? near + step : size;
            to = near == size ? size : SettingsSplitPoint(bytes_->data(), size, near);
        }
        Part& part = parts_.emplace_back();
        part.from = start;
        part.to = to;
        start = to;
    }
    try {
        thread_ = std::jthread([this](const std::stop_token& stop) { ScanAll(stop); });
    } catch (const std::system_error&) {
        threadEnded_ = true;  // every stretch is cut by the load itself
    }
}

void SettingsRestBlocks::ScanAll(const std::stop_token& stop)
{
    for (Part& part : parts_) {
        if (stop.stop_requested())
            break;
        State state = State::Waiting;
        try {
            state = Cut(part);
        } catch (const std::exception&) {
            break;  // out of memory: the load cuts this stretch and the rest itself
        }
        {
            const std::lock_guard<std::mutex> hold(lock_);
            part.state = state;
            ++partsDone_;
        }
        changed_.notify_one();
        if (state == State::LineTooLong)
            break;
    }
    {
        const std::lock_guard<std::mutex> hold(lock_);
        threadEnded_ = true;
    }
    changed_.notify_one();
}

SettingsRestBlocks::State SettingsRestBlocks::Cut(Part& part)
{
    std::vector<SettingsBlock> blocks;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!spares_.empty()) {
            blocks = std::move(spares_.back());
            spares_.pop_back();
        }
    }
    const bool cut = ScanSettingsBlocks(bytes_->data(), part.from, part.to, blocks);
    part.blocks = std::move(blocks);
    return cut ? State::Cut : State::LineTooLong;
}

SettingsRestBlocks::Part& SettingsRestBlocks::Ready(std::size_t index)
{
    Part& part = parts_[index];
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return partsDone_ > index || threadEnded_; });
        if (partsDone_ > index)
            return part;
    }
    part.state = Cut(part);
    return part;
}

SettingsRestBlocks::Stretch SettingsRestBlocks::Next()
{
    if (lineTooLong_)
        return Stretch::LineTooLong;
    if (taken_.capacity() != 0) {
        taken_.clear();
        const std::lock_guard<std::mutex> hold(lock_);
        spares_.push_back(std::exchange(taken_, {}));
    }
    if (next_ == parts_.size())
        return Stretch::NoneLeft;
    Part& part = Ready(next_++);
    if (part.state == State::LineTooLong) {
        lineTooLong_ = true;
        return Stretch::LineTooLong;
    }
    taken_ = std::move(part.blocks);
    return Stretch::Cut;
}

bool SettingsRestBlocks::RestHoldsLineTooLong()
{
    while (!lineTooLong_ && next_ < parts_.size()) {
        if (Ready(next_++).state == State::LineTooLong)
            lineTooLong_ = true;
    }
    return lineTooLong_;
}

}  // namespace kestrin
