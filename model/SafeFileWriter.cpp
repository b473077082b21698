/*
 * Holds one process-wide hook that can make a chosen save step fail; while it is empty, StepFails
 * is false throughout.
 */
#include "model/SafeFileWriter.h"

#include <utility>

namespace kestrin {

namespace {

SaveFaultHook& FaultHook()
{
    static SaveFaultHook hook;
    return hook;
}

}  // namespace

void SetSaveFaultHook(SaveFaultHook hook)
{
    FaultHook() = std::move(hook);
}

bool SafeFileWriter::StepFails(SaveStep step) const
{
    const SaveFaultHook& hook = FaultHook();
    return hook && hook(step, targetPath_);
}

}  // namespace kestrin
