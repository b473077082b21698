/*
 * Formats a message once, then hands the finished text to the sink or, through "%s" so that
 * percent signs in it stay as they are, to PrintDiagnostic.
 */
#include "model/table/OperationReport.h"

#include <cstdarg>
#include <string>

namespace kestrin {

void OperationReport::Print(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatDiagnostic(format, args);
    va_end(args);
    if (sink_ && *sink_)
        (*sink_)(text);
    else
        PrintDiagnostic("%s", text.c_str());
}

}  // namespace kestrin
