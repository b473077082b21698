#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrin {

// Every diagnostic line of the reader and the model goes through here, to
// standard output unless a sink is installed (tests capture the exact bytes).
void PrintDiagnostic(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The text PrintDiagnostic prints for `format` and its arguments.
std::string FormatDiagnostic(const char* format, va_list args);

using DiagnosticSink = std::function<void(std::string_view)>;

// Installs `sink` (an empty one restores standard output) and returns the
// previous one.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

// Sends every diagnostic line to `sink` while it lives, then puts the sink
// before it back, however the scope is left.
class ScopedDiagnosticSink {
public:
    explicit ScopedDiagnosticSink(DiagnosticSink sink) : previous_(SetDiagnosticSink(std::move(sink))) {}
    ~ScopedDiagnosticSink() { SetDiagnosticSink(std::move(previous_)); }
    ScopedDiagnosticSink(const ScopedDiagnosticSink&) = delete;
    ScopedDiagnosticSink& operator=(const ScopedDiagnosticSink&) = delete;

private:
    DiagnosticSink previous_;
};

}  // namespace kestrin
