/*
 * Turns a type's runtime name into dotted form, demangling it first where the C++ ABI call is
 * available.
 */
#include "common/Singleton.h"

#include <cstdlib>
#include <memory>

#if defined(__GNUG__) || defined(__clang__)
#include <cxxabi.h>
#endif

std::string QualifiedTypeName(const std::type_info& type) {
    std::string name = type.name();
#if defined(__GNUG__) || defined(__clang__)
    int status = 0;
    // The demangled text is allocated with malloc, so std::free releases it. On failure the raw
    // name stays.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    if (status == 0 && demangled) name = demangled.get();
#endif
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "A::B" becomes "A.B"; a single colon is kept.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}
