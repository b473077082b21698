#include "model/format/SettingsBlockLoad.h"

#include "model/format/LoadRecord.h"
#include "model/format/SettingsBlocks.h"
#include "model/format/SettingsRestBlocks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace kestrin {

namespace {

// Gain on the large copy: 540 against 618 ms, 704 against 784 ms (README,
// Performance: "block-parallel settings load"). Smaller files are read by one thread: a second one would cost more to
// start than it saves.
constexpr std::uint32_t kSplitFrom = std::uint32_t{8} << 20;
// Where the rest begins (a line's start), or 0 when the file is read in
// order. The split lies at `percent` hundredths of the file: the first
// part's lines cost more each than the scan of the rest does.
std::uint32_t SplitPoint(const ScriptLineReader& reader, std::uint32_t percent)
{
    const std::shared_ptr<const FileBytes>& bytes = reader.bytes();
    // With one core the second thread's work would only be added to this one's.
    if (!bytes || bytes->size() < kSplitFrom || std::thread::hardware_concurrency() < 2)
        return 0;
    return SettingsSplitPoint(bytes->data(), bytes->size(), bytes->size() / 100 * percent);
}

// Runs `work` on a thread of its own, which is joined when the result is
// let go; or here and now when no thread can be had.
template <typename Work>
std::jthread RunBeside(Work work)
{
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        work();
        return std::jthread();
    }
}

// Takes the rest's blocks while a third thread checks its bytes. What is
// taken before a fault comes to light is taken back by the caller.
template <typename Observer>
SettingsRead TakeRest(ScriptLineReader& reader, SettingsLoad<Observer>& load, SettingsRestBlocks& rest)
{
    int checked = 0;
    std::jthread check = RunBeside([&reader, &checked] { checked = reader.CheckRest(); });
    SettingsRead read = SettingsRead::Whole;
    while (read == SettingsRead::Whole && rest.Next() == SettingsRestBlocks::Stretch::Cut) {
        for (const SettingsBlock& block : rest.blocks()) {
            if (!load.TakeBlock(block)) {
                read = SettingsRead::CellWithoutIds;
                break;
            }
        }
    }
    // A read error or a zero byte anywhere comes before a line too long,
    // and both before a createCell line without ids.
    if (check.joinable())
        check.join();
    if (checked != 0)
        return SettingsRead::Unreadable;
    if (rest.RestHoldsLineTooLong()) {
        reader.RefuseLongLine();
        return SettingsRead::Unreadable;
    }
    return read;
}

}  // namespace

template <typename Observer>
SettingsRead ReadSettingsInBlocks(ScriptLineReader& reader, SettingsLoad<Observer>& load)
{
    const std::uint32_t from = SplitPoint(reader, Observer::kFirstPartPercent);
    if (from == 0)
        return load.ReadLines();
    reader.StopLinesAt(reader.bytes()->data() + from);
    std::optional<SettingsRestBlocks> rest(std::in_place, reader.bytes(), from);
    if (const SettingsRead read = load.ReadLines(); read != SettingsRead::Whole)
        return read;
    if (!load.headerRead()) {
        // The first part ends before the header does: the rest is read
        // here, as a smaller file is.
        rest.reset();
        reader.ReadLinesOn();
        return load.ReadLines();
    }
    return TakeRest(reader, load, *rest);
}

template SettingsRead ReadSettingsInBlocks(ScriptLineReader&, SettingsLoad<IgnoreLoadedLines>&);
template SettingsRead ReadSettingsInBlocks(ScriptLineReader&, SettingsLoad<LoadRecord>&);

}  // namespace kestrin
