#pragma once

#include "model/table/Outcome.h"

#include <optional>
#include <string>

namespace kestrin {

// Fills the one conversion (%s or %d) of one of the dialog's message formats.
std::string FormatText(const char* format, const char* conversion, const std::string& argument);

// The one table of the error boxes' texts: the text of the box a face shows
// (under texts::kErrorCaption) for an outcome of a load, an operation or a
// save; nullopt for an outcome that shows no box (Done, DestinationMissing,
// which asks instead or, not created, has the model's line, and
// PendingSaveFinished and PendingRecordIgnored, which PendingSaveLine says) or whose text
// needs more than the outcome holds (NoCell, PropertyTooLong: kestrin-cli's
// set puts those together).
std::optional<std::string> OutcomeBoxText(const Outcome& outcome);

// The lines a face prints on standard error after its program's name and
// ": ", beside its boxes, which stay as they are.

// The line that says a save went on without keeping its history.
inline std::string NoHistoryLine(const std::string& reason)
{
    return "the save went on, but no history was kept: " + reason;
}
// While a save waits for another program that holds the folder's lock.
inline constexpr char kLockWaitLine[] = "waiting for another program that is saving in this folder...";
// What finishing a killed save did, or nullopt when it did it quietly (Done).
std::optional<std::string> PendingSaveLine(const Outcome& outcome);
// After a failed save's box: "FILE: the system's reason", or nullopt when
// the reason is not known.
std::optional<std::string> FailureReasonLine(const Outcome& outcome);

}  // namespace kestrin
