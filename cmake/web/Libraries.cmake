# The libraries of the browser build. glm, fmt, nlohmann-json, tinygltf (header-only) and stb come from
# Debian's packages as headers; the compiler sees only those folders, never the
# host's C library under /usr/include.
set(ZEPHRON_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ZEPHRON_WEB_INCLUDE})
foreach(probe glm/glm.hpp fmt/format.h nlohmann/json.hpp)
  get_filename_component(header ${probe} NAME)
  get_filename_component(lib ${probe} DIRECTORY)
  # The folder that holds the library's own folder. The emscripten toolchain searches
  # its sysroot and /, so Debian's folder is named as the place to look last.
  find_path(ZEPHRON_WEB_${lib}_PARENT ${lib}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ZEPHRON_WEB_${lib}_PARENT)
    message(FATAL_ERROR "The browser build needs the ${lib} headers (tools/deps.sh installs them)")
  endif()
  if(NOT EXISTS ${ZEPHRON_WEB_INCLUDE}/${lib})
    file(CREATE_LINK ${ZEPHRON_WEB_${lib}_PARENT}/${lib} ${ZEPHRON_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

# tinygltf is one header.
find_path(ZEPHRON_WEB_TINYGLTF_DIR tiny_gltf.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZEPHRON_WEB_TINYGLTF_DIR)
  message(FATAL_ERROR "The browser build needs tiny_gltf.h (tools/deps.sh installs it)")
endif()
if(NOT EXISTS ${ZEPHRON_WEB_INCLUDE}/tiny_gltf.h)
  file(CREATE_LINK ${ZEPHRON_WEB_TINYGLTF_DIR}/tiny_gltf.h ${ZEPHRON_WEB_INCLUDE}/tiny_gltf.h SYMBOLIC)
endif()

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
