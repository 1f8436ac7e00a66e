# The libraries of the browser build. glm, fmt, nlohmann-json, tinygltf (header-only) and stb come from
# Debian's packages as headers; the compiler sees only those folders, never the
# host's C library under /usr/include.
set(ZEPHRON_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ZEPHRON_WEB_INCLUDE})
foreach(lib glm fmt nlohmann tiny_gltf.h)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "The browser build needs /usr/include/${lib} (tools/deps.sh installs it)")
  endif()
  if(NOT EXISTS ${ZEPHRON_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${ZEPHRON_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(zephron_web_headers INTERFACE)
target_include_directories(zephron_web_headers SYSTEM INTERFACE ${ZEPHRON_WEB_INCLUDE})

add_library(fmt::fmt ALIAS zephron_web_headers)
add_library(glm::glm ALIAS zephron_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS zephron_web_headers)
target_compile_definitions(zephron_web_headers INTERFACE FMT_HEADER_ONLY=1)

# No threads in the browser build: the core's locks are the single-threaded kind.
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions carry the bridge's failures to the host-call boundary: native
# WebAssembly exceptions, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Frame routines are coroutines whose resumption hands over by tail call.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
