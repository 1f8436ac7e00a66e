# The viewer's floors (ARCHITECTURE.md, tests/layout/IncludeFloorsTest.cpp): one static
# library per folder of src/, each linking only the libraries of the floors below it. An
# include of a floor above fails the floor test; a call into one fails to link in every
# program that links the floor without it.
#
#   engine < common < bridge < state < {input, app} < {camera, anatomy} < selection
#     < tutorials < access < scenes

# Collects the sources of folder trees.
function(zephron_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The precompiled header of the libraries: the standard headers, glm and fmt, which are
# nine tenths of what a source file of the viewer reads. Made once and used by every
# library (they are all compiled alike: position-independent, so that they can go into
# the JNI library too).
file(WRITE ${CMAKE_BINARY_DIR}/zephron_pch.cpp "// Carries the precompiled header of the libraries.\n")
add_library(zephron_pch STATIC ${CMAKE_BINARY_DIR}/zephron_pch.cpp)
target_link_libraries(zephron_pch PRIVATE fmt::fmt glm::glm)
set_target_properties(zephron_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(zephron_pch PRIVATE
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <exception> <functional>
  <limits> <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <string_view>
  <unordered_map> <utility> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp> <fmt/format.h>)

# A static library of the viewer: zephron_library(NAME SOURCES... LINKS libraries...).
function(zephron_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(${name} REUSE_FROM zephron_pch)
endfunction()

# A floor of src/: zephron_floor(FOLDER LINKS...) makes zephron_FOLDER of its sources.
function(zephron_floor folder)
  zephron_sources(src src/${folder})
  zephron_library(zephron_${folder} SOURCES ${src} LINKS ${ARGN})
endfunction()

# The engine layer: knows nothing of anatomy or the host.
zephron_floor(engine fmt::fmt glm::glm Threads::Threads)
target_include_directories(zephron_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The watertight triangle test needs every product and difference rounded on its own.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/physics/Intersect.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/physics/TriangleBvh.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)

zephron_floor(common zephron_engine)
zephron_floor(bridge zephron_common)
# The values several subsystems share (leaf headers only).
add_library(zephron_state INTERFACE)
target_link_libraries(zephron_state INTERFACE zephron_bridge)
zephron_floor(input zephron_state)
zephron_floor(app zephron_bridge)
zephron_floor(camera zephron_input)
zephron_floor(anatomy zephron_input)
zephron_floor(selection zephron_camera zephron_anatomy)
zephron_floor(tutorials zephron_selection)
zephron_floor(access zephron_tutorials)

# ---- The scenes ----
# The procedural avatar: the source of truth of the avatar's meshes, and the avatar's
# glTF 2.0 reader. The build runs the builder once, in a small generator, which writes
# the built-in avatar as GLB files (meshoptimizer orders them, at build time only); the
# program carries them inside (the web page fetches them beside its module instead), and
# every start-up reads them instead of building the avatar.
file(GLOB AVATAR_GEOMETRY_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/scenes/avatar/*.cpp)
# What needs a viewer (the per-viewer avatar choice, the builder of scene objects) or
# the avatar inside the program (the export) goes into the scenes' library.
list(REMOVE_ITEM AVATAR_GEOMETRY_SRC ${CMAKE_SOURCE_DIR}/src/scenes/avatar/AvatarBuilder.cpp
  ${CMAKE_SOURCE_DIR}/src/scenes/avatar/AvatarSource.cpp ${CMAKE_SOURCE_DIR}/src/scenes/avatar/AvatarExport.cpp)
zephron_library(zephron_avatar_geometry SOURCES ${AVATAR_GEOMETRY_SRC} LINKS fmt::fmt glm::glm)
target_include_directories(zephron_avatar_geometry PUBLIC ${CMAKE_SOURCE_DIR}/src)
# tinygltf is Debian's header (libtinygltf-dev), built here without its file system.
target_link_libraries(zephron_avatar_geometry PRIVATE nlohmann_json::nlohmann_json)
set(ZEPHRON_TINYGLTF_DIR "" CACHE PATH "The folder with tiny_gltf.h where the compiler does not look (Android builds)")
if(ZEPHRON_TINYGLTF_DIR)
  target_include_directories(zephron_avatar_geometry SYSTEM PRIVATE ${ZEPHRON_TINYGLTF_DIR})
endif()
if(ZEPHRON_SANITIZE)
  # The avatar's geometry is built by the generator and by the geometry tests: keep it
  # optimised under the sanitizers too (and so without the shared header, which is made
  # for the other optimisation).
  target_compile_options(zephron_avatar_geometry PRIVATE -O2)
  set_target_properties(zephron_avatar_geometry PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endif()

set(ZEPHRON_AVATAR_DIR ${CMAKE_BINARY_DIR}/assets)
set(ZEPHRON_AVATAR_FILES ${ZEPHRON_AVATAR_DIR}/avatar-male.glb ${ZEPHRON_AVATAR_DIR}/avatar-female.glb
  ${ZEPHRON_AVATAR_DIR}/avatar-structures.json)
set(ZEPHRON_AVATAR_ASSET_SOURCE ${CMAKE_BINARY_DIR}/generated/AvatarAssetData.cpp)
set(ZEPHRON_AVATAR_OUTLINE_SOURCE ${CMAKE_BINARY_DIR}/generated/AvatarOutlineData.cpp)
set(ZEPHRON_AVATAR_ASSET_TOOL "" CACHE FILEPATH
  "A zephron_avatar_asset built for this machine (cross builds; by default one is built)")
if(ZEPHRON_AVATAR_ASSET_TOOL)
  set(avatar_tool ${ZEPHRON_AVATAR_ASSET_TOOL})
  set(avatar_tool_target)
elseif(CMAKE_CROSSCOMPILING)
  # The generator must run here, so it is built for this machine on its own.
  include(ExternalProject)
  set(avatar_tool_dir ${CMAKE_BINARY_DIR}/avatar-asset-tool)
  set(avatar_tool ${avatar_tool_dir}/zephron_avatar_asset)
  ExternalProject_Add(zephron_avatar_asset_tool
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/avatar-asset
    BINARY_DIR ${avatar_tool_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE= -UCMAKE_SYSTEM_NAME
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${avatar_tool})
  set(avatar_tool_target zephron_avatar_asset_tool)
else()
  find_package(meshoptimizer REQUIRED)
  add_executable(zephron_avatar_asset ${CMAKE_SOURCE_DIR}/tools/avatar-asset/AvatarAssetTool.cpp
    ${CMAKE_SOURCE_DIR}/tools/avatar-asset/AvatarGltfWriter.cpp)
  target_link_libraries(zephron_avatar_asset PRIVATE zephron_avatar_geometry meshoptimizer::meshoptimizer
    nlohmann_json::nlohmann_json Threads::Threads)
  set(avatar_tool $<TARGET_FILE:zephron_avatar_asset>)
  set(avatar_tool_target zephron_avatar_asset)
endif()
add_custom_command(OUTPUT ${ZEPHRON_AVATAR_FILES} ${ZEPHRON_AVATAR_ASSET_SOURCE} ${ZEPHRON_AVATAR_OUTLINE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEPHRON_AVATAR_DIR} ${CMAKE_BINARY_DIR}/generated
  COMMAND ${avatar_tool} ${ZEPHRON_AVATAR_DIR} ${ZEPHRON_AVATAR_ASSET_SOURCE} ${ZEPHRON_AVATAR_OUTLINE_SOURCE}
  DEPENDS ${avatar_tool_target} ${avatar_tool}
  COMMENT "Building the avatar meshes into the built-in avatar's glTF files"
  VERBATIM)
add_custom_target(zephron_avatar_files ALL DEPENDS ${ZEPHRON_AVATAR_FILES})

# The scene parts that need no avatar: the bridge object, the organ colours, the app
# shell, the layer controls, the viewer's layers and UI building. The fixtures of the
# subsystems' tests build their scenes with them.
set(SCENE_PARTS_SRC)
foreach(part AddAnatomy AddAppShell AddBridge LayerControls UIBuilding ViewerLayers)
  list(APPEND SCENE_PARTS_SRC ${CMAKE_SOURCE_DIR}/src/scenes/${part}.cpp)
endforeach()
zephron_library(zephron_scene_parts SOURCES ${SCENE_PARTS_SRC} LINKS zephron_anatomy zephron_app)

# The built-in scenes: the rest of src/scenes, the avatar builder and the built-in avatar
# (inside the program but for the web page's, which fetches it; every program has its
# outline).
zephron_sources(SCENES_SRC src/scenes)
list(REMOVE_ITEM SCENES_SRC ${AVATAR_GEOMETRY_SRC} ${SCENE_PARTS_SRC})
list(APPEND SCENES_SRC ${ZEPHRON_AVATAR_OUTLINE_SOURCE})
if(EMSCRIPTEN)
  list(APPEND SCENES_SRC ${CMAKE_SOURCE_DIR}/src/platform/web/WebAvatarAsset.cpp)
else()
  list(APPEND SCENES_SRC ${ZEPHRON_AVATAR_ASSET_SOURCE})
endif()
zephron_library(zephron_scenes SOURCES ${SCENES_SRC}
  LINKS zephron_access zephron_scene_parts zephron_avatar_geometry)
target_link_libraries(zephron_scenes PRIVATE nlohmann_json::nlohmann_json)
add_dependencies(zephron_scenes zephron_avatar_files)
# The asset's data is one large array: nothing to gain from the shared header.
set_source_files_properties(${ZEPHRON_AVATAR_ASSET_SOURCE} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
