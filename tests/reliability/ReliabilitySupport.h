#pragma once

#include "tests/TestSupport.h"

namespace kestrin::test {

// Copies the example pair into the working directory.
inline void CopyExamplesHere()
{
    CopyExamplesInto(".");
}

}  // namespace kestrin::test
