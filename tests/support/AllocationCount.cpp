#include "support/AllocationCount.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
bool g_Counting = false;
std::size_t g_Large = 0;
std::ptrdiff_t g_Held = 0, g_MostHeld = 0;
int g_LargeCount = 0;
}  // namespace

// Both forms of new allocate alike (the library's temporary buffers use the one that
// does not throw), so that every delete meets memory of its own kind.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p && g_Counting) {
        g_Held += static_cast<std::ptrdiff_t>(malloc_usable_size(p));
        g_MostHeld = std::max(g_MostHeld, g_Held);
        if (size >= g_Large) ++g_LargeCount;
    }
    return p;
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (g_Counting && p) g_Held -= static_cast<std::ptrdiff_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace TestSupport {

AllocationCount CountAllocations(const std::function<void()>& work, std::size_t large) {
    g_Held = g_MostHeld = 0;
    g_LargeCount = 0;
    g_Large = large;
    g_Counting = true;
    work();
    g_Counting = false;
    return {static_cast<std::size_t>(g_MostHeld), g_LargeCount};
}

}  // namespace TestSupport
