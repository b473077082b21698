#pragma once

#include "model/Outcome.h"

#include <optional>
#include <string>

namespace kestrin {

// Fills the one conversion (%s or %d) of one of the dialog's message formats.
std::string FormatText(const char* format, const char* conversion, const std::string& argument);

// The text of the error box the dialog shows for an outcome of a load, of
// the copy command or of a save; nullopt for an outcome that shows no box
// (Done, DestinationMissing, which asks instead, and OperationFailed, whose
// line the model printed) or that the dialog never meets.
std::optional<std::string> DialogErrorText(const Outcome& outcome);

}  // namespace kestrin
