#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace kestrin {

// A diagnostic line printed without a sink of its own (see DiagnosticReport):
// to standard output unless a process-wide sink is installed (tests capture
// the exact bytes).
void PrintDiagnostic(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The text PrintDiagnostic prints for `format` and its arguments.
std::string FormatDiagnostic(const char* format, va_list args);

using DiagnosticSink = std::function<void(std::string_view)>;

// Where a reader, a loader, a save or an operation prints its diagnostic
// lines: into the sink it is given (an open folder hands its own), or through
// PrintDiagnostic without one. The sink is the caller's and must outlive the
// report; a report is copied freely.
class DiagnosticReport {
public:
    DiagnosticReport() = default;
    explicit DiagnosticReport(const DiagnosticSink& sink) : sink_(&sink) {}

    void Print(const char* format, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    const DiagnosticSink* sink_ = nullptr;
};

// Installs `sink` as the process-wide one, where lines printed without a sink
// of their own go (an empty one restores standard output), and returns the
// previous one.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

}  // namespace kestrin
