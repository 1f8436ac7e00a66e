#pragma once
// What a piece of work allocates, counted by the test program's own operator new
// (support/AllocationCount.cpp, linked into the programs that use it).
#include <cstddef>
#include <functional>

namespace TestSupport {

struct AllocationCount {
    std::size_t bytes = 0;  // the most held at once beyond what was held before
    int large = 0;          // the allocations of at least the size given
};

// Runs the work on this thread and counts what it allocates meanwhile (no other thread
// may allocate then).
AllocationCount CountAllocations(const std::function<void()>& work, std::size_t large = std::size_t{256} << 10);

}  // namespace TestSupport
