#pragma once

#include "script/Diagnostics.h"

namespace kestrin {

// Where the table's operation steps print their diagnostic lines: into the
// sink the open folder hands them, or through PrintDiagnostic without one
// (standard output, unless a test captures it). The sink is the caller's and
// must outlive the report.
class OperationReport {
public:
    OperationReport() = default;
    explicit OperationReport(const DiagnosticSink& sink) : sink_(&sink) {}

    void Print(const char* format, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    const DiagnosticSink* sink_ = nullptr;
};

}  // namespace kestrin
