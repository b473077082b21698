/*
 * Formats printf-style lines into strings and hands each to the report's own sink, else to the
 * process-wide one, else to standard output.
 */
#include "script/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

namespace kestrin {

namespace {

// Built on first use, so static initializers in other files can already print.
DiagnosticSink& CurrentSink()
{
    static DiagnosticSink sink;
    return sink;
}

}  // namespace

std::string FormatDiagnostic(const char* format, va_list args)
{
    va_list measure;
    // Measuring uses up its list, so it gets a copy. For "%d" with 42 it gives 2; the second pass
    // writes 2 characters and the terminating zero.
    va_copy(measure, args);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void PrintDiagnostic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatDiagnostic(format, args);
    va_end(args);

    if (const DiagnosticSink& sink = CurrentSink())
        sink(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void DiagnosticReport::Print(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatDiagnostic(format, args);
    va_end(args);
    // The finished text goes on through "%s", so that a percent sign in it is not read as a
    // conversion.
    if (sink_ && *sink_)
        (*sink_)(text);
    else
        PrintDiagnostic("%s", text.c_str());
}

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink)
{
    return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace kestrin
