# The desktop viewer: the window with its host panel (GLFW, Dear ImGui) and the
# offscreen pictures of `zephron shot`, linked into the `zephron` command.
if(ZEPHRON_WITH_GL AND TARGET zephron_gl)
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)

  # Dear ImGui from Debian's libimgui-dev: through pkg-config when it has a file,
  # otherwise from its usual place.
  pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
  if(NOT IMGUI_FOUND)
    find_path(IMGUI_INCLUDE_DIR imgui.h PATHS /usr/include/imgui REQUIRED)
    find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
    add_library(zephron_imgui INTERFACE)
    target_include_directories(zephron_imgui INTERFACE ${IMGUI_INCLUDE_DIR})
    target_link_libraries(zephron_imgui INTERFACE ${IMGUI_LIBRARY})
  endif()

  file(GLOB_RECURSE DESKTOP_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/desktop/*.cpp)
  add_library(zephron_desktop STATIC ${DESKTOP_SRC})
  target_link_libraries(zephron_desktop PUBLIC zephron_headless zephron_gl PkgConfig::GLFW)
  if(IMGUI_FOUND)
    target_link_libraries(zephron_desktop PUBLIC PkgConfig::IMGUI)
  else()
    target_link_libraries(zephron_desktop PUBLIC zephron_imgui)
  endif()

  target_link_libraries(zephron PRIVATE zephron_desktop)
  target_compile_definitions(zephron PRIVATE ZEPHRON_WITH_DESKTOP=1)

  # Unit tests of the desktop pieces (label "unit", from the top CMakeLists); they
  # also run the `zephron` command.
  if(TARGET tests_platform_desktop)
    target_link_libraries(tests_platform_desktop PRIVATE zephron_desktop)
    target_compile_definitions(tests_platform_desktop PRIVATE ZEPHRON_EXE="$<TARGET_FILE:zephron>")
    add_dependencies(tests_platform_desktop zephron)
  endif()

  # The window test: `zephron view --script` in a real window under Xvfb, and ./run's
  # choice without a usable display. One at a time: two xvfb-run -a starting together
  # can pick the same display.
  set(WINDOW_TEST_SRC ${CMAKE_SOURCE_DIR}/tests/platform/desktop/WindowTest.cpp)
  if(EXISTS ${WINDOW_TEST_SRC})
    add_executable(tests_window ${WINDOW_TEST_SRC})
    target_link_libraries(tests_window PRIVATE GTest::gtest GTest::gtest_main)
    target_include_directories(tests_window PRIVATE /usr/include/stb)
    target_compile_definitions(tests_window PRIVATE ZEPHRON_WINDOW_TEST=1
      ZEPHRON_EXE="$<TARGET_FILE:zephron>" ZEPHRON_BINARY_DIR="${CMAKE_BINARY_DIR}"
      ZEPHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(tests_window zephron)
    gtest_discover_tests(tests_window DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "window" ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true" TIMEOUT 240
      RESOURCE_LOCK xvfb)
  endif()
endif()
