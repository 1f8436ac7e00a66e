// Linked into every benchmark program: its benchmarks run in a viewer from the start.
#include "support/BenchWorld.h"

namespace {
[[maybe_unused]] const bool made = [] {
    Bench::FreshWorld();
    return true;
}();
}  // namespace
