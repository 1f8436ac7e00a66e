# The test programs. Every folder under tests/ that holds .cpp files is one program,
# named after its path (tests/engine/scene -> tests_engine_scene), which links the
# library it tests and what its fixtures build their scenes with, nothing more.
include(GoogleTest)

# One precompiled header of the test framework, shared by every test program (gmock is
# left to the one program that uses it).
file(WRITE ${CMAKE_BINARY_DIR}/test_pch.cpp "// Carries the shared precompiled header of the tests.\n")
add_library(zephron_test_pch STATIC ${CMAKE_BINARY_DIR}/test_pch.cpp)
target_link_libraries(zephron_test_pch PRIVATE GTest::gtest glm::glm fmt::fmt)
target_compile_options(zephron_test_pch PRIVATE -O0)
target_compile_definitions(zephron_test_pch PRIVATE
  ZEPHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHRON_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_precompile_headers(zephron_test_pch PRIVATE <gtest/gtest.h> <glm/glm.hpp>
  <fmt/format.h> <functional> <memory> <string> <vector>)

set(ZEPHRON_TEST_DIRS)

# Files with helpers (in an unnamed namespace) of the same names as a neighbour's are
# compiled on their own.
foreach(f bridge/ViewHandlersTest platform/desktop/ViewPictureTest platform/headless/LayerSessionTest engine/app/HostInboxTest platform/headless/RunnerScriptTest scenes/avatar/AvatarBuilderTest
    scenes/avatar/AvatarGeometryTest)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/${f}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

# zephron_test(DIR LIBRARIES...): the program of one folder of tests/.
function(zephron_test dir)
  string(REPLACE "/" "_" name ${dir})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # The window test is a program of its own (below).
  list(FILTER srcs EXCLUDE REGEX "/tests/platform/desktop/WindowTest\\.cpp$")
  # Every test that links the viewer runs in a fresh viewer of its own.
  if(ARGN)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/WorldPerTest.cpp)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/WorldPerTest.cpp PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  # Shared test helpers are included as "support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Test code itself is light: compiling it unoptimised keeps the build quick, while
  # the libraries under test keep their optimisation.
  target_compile_options(${name} PRIVATE -O0)
  target_precompile_headers(${name} REUSE_FROM zephron_test_pch)
  # The files of a program are compiled together, a few at a time: most of a test file's
  # cost is the code of the templates it uses, which files of one folder share.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZEPHRON_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  if(ZEPHRON_UNITY_TESTS)
    # A test file taken into another is no header: its unnamed namespace is its own.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZEPHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHRON_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "unit" ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true")
  set(ZEPHRON_TEST_DIRS ${ZEPHRON_TEST_DIRS} ${dir} PARENT_SCOPE)
endfunction()

# A folder whose program is not built here (it needs the renderer).
function(zephron_test_not_built dir why)
  message(STATUS "${dir}: not built (${why})")
  set(ZEPHRON_TEST_DIRS ${ZEPHRON_TEST_DIRS} ${dir} PARENT_SCOPE)
endfunction()

# The floor test reads only files (so it has no use for the shared header, which is made
# for programs that link fmt).
zephron_test(tests/layout)
set_target_properties(tests_layout PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)

# The engine, each part on its own.
file(GLOB engine_test_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/engine/*)
foreach(d ${engine_test_dirs})
  if(IS_DIRECTORY ${d})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    zephron_test(${rel} zephron_engine)
  endif()
endforeach()

# The subsystems, with the scene parts of their fixtures (the bridge object, the viewer's
# layers, the organ colours, the app shell) and the selection's shared values they set.
zephron_test(tests/common zephron_common)
zephron_test(tests/bridge zephron_bridge zephron_selection zephron_scene_parts
  zephron_scenes)  # the built-in scenes carry the bridge
zephron_test(tests/app zephron_app zephron_scene_parts)
zephron_test(tests/input zephron_input zephron_selection zephron_scene_parts)
zephron_test(tests/camera zephron_camera zephron_selection zephron_scene_parts)
zephron_test(tests/anatomy zephron_anatomy zephron_selection zephron_scene_parts)
zephron_test(tests/selection zephron_selection zephron_scene_parts)
zephron_test(tests/tutorials zephron_tutorials zephron_scene_parts)

# The host library, with the bridge object of its fixture scene.
zephron_test(tests/host zephron_host zephron_scene_parts)

# The hosts.
zephron_test(tests/platform/headless zephron_headless zephron_host nlohmann_json::nlohmann_json)
zephron_test(tests/platform/jni zephron_jni_core $<TARGET_NAME_IF_EXISTS:zephron_jni_view> zephron_headless
  $<TARGET_NAME_IF_EXISTS:zephron_stb> nlohmann_json::nlohmann_json)
zephron_test(tests/platform/web zephron_web_host nlohmann_json::nlohmann_json)

# The programs whose tests count what work allocates, with the operator new that counts.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/AllocationCount.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
foreach(counting tests_bridge tests_platform_headless)
  target_sources(${counting} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/AllocationCount.cpp)
endforeach()

# The avatar (its pictures when there is a renderer), the viewer's scenes and the
# renderer itself.
zephron_test(tests/scenes/avatar zephron_scenes $<TARGET_NAME_IF_EXISTS:zephron_gl>)
if(TARGET zephron_gl)
  zephron_test(tests/scenes/viewer zephron_scenes zephron_gl)
  zephron_test(tests/platform/gl zephron_gl zephron_scenes zephron_stb GTest::gmock)
else()
  foreach(d tests/scenes/viewer tests/platform/gl)
    zephron_test_not_built(${d} "no renderer")
  endforeach()
endif()

if(TARGET zephron_desktop)
  # The desktop pieces; they also run the `zephron` command.
  zephron_test(tests/platform/desktop zephron_desktop zephron_stb)
  target_compile_definitions(tests_platform_desktop PRIVATE ZEPHRON_EXE="$<TARGET_FILE:zephron>")
  add_dependencies(tests_platform_desktop zephron)
else()
  zephron_test_not_built(tests/platform/desktop "no window")
endif()

if(TARGET zephron_desktop AND NOT ZEPHRON_SANITIZE)
  # The window test: `zephron view --script` in a real window under Xvfb, the window
  # driven by real X input (xdotool), and ./run's choice without a usable display
  # (label "window"; the sanitizer pass runs only "unit"). One at a time: two xvfb-run -a
  # starting together can pick the same display.
  add_executable(tests_window ${CMAKE_SOURCE_DIR}/tests/platform/desktop/WindowTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/desktop/WindowInputTest.cpp)
  target_link_libraries(tests_window PRIVATE zephron_stb GTest::gtest GTest::gtest_main)
  target_compile_definitions(tests_window PRIVATE ZEPHRON_WINDOW_TEST=1
    ZEPHRON_EXE="$<TARGET_FILE:zephron>" ZEPHRON_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZEPHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(tests_window zephron)
  gtest_discover_tests(tests_window DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "window" ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true" TIMEOUT 240
    RESOURCE_LOCK xvfb)
endif()

# Every folder of tests/ with .cpp files is one of the above (but the shared helpers).
file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
foreach(f ${test_files})
  get_filename_component(d ${f} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
  if(NOT rel IN_LIST ZEPHRON_TEST_DIRS AND NOT rel STREQUAL "tests/support")
    message(FATAL_ERROR "${rel} has no test program: add it to cmake/tests.cmake")
  endif()
endforeach()
