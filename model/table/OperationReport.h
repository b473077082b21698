#pragma once

#include "script/Diagnostics.h"

namespace kestrin {

// Where the table's operation steps print their diagnostic lines: into the
// sink the open folder hands them, or through PrintDiagnostic without one.
using OperationReport = DiagnosticReport;

}  // namespace kestrin
