#include "tests/ResidentSize.h"

namespace kestrin::test {

std::size_t ResidentBytes()
{
    return 0;
}

}  // namespace kestrin::test
