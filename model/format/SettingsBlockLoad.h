#pragma once

#include "model/format/LoadObserver.h"
#include "model/format/SettingsLoad.h"
#include "script/ScriptReader.h"

namespace kestrin {

// Takes a settings file's lines into `load`, as load.ReadLines() does. A
// file of 8 MiB or more, on a machine with a core to spare, is read by three
// threads: this one takes the reader's lines up to a split at the share of
// the file the observer names (kFirstPartPercent), while a second cuts the
// rest into blocks (SettingsRestBlocks); then this one takes the rest's
// blocks, a stretch at a time as they are cut, while a third checks the
// rest's bytes (the reader's CheckRest). Faults are
// those of reading in order, in the same order; the observer is told every
// line in file order, a cell taken whole as one block of lines.
template <typename Observer>
SettingsRead ReadSettingsInBlocks(ScriptLineReader& reader, SettingsLoad<Observer>& load);

}  // namespace kestrin
