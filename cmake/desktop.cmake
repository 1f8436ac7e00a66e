# The desktop viewer: the window with its host panel (GLFW, Dear ImGui) and the
# offscreen pictures of `zephron shot`, over the host library, the runner and the renderer.
if(NOT TARGET zephron_gl OR ANDROID)
  return()
endif()
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)

# Dear ImGui from Debian's libimgui-dev: through pkg-config when it has a file,
# otherwise from its usual place.
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
if(IMGUI_FOUND)
  set(ZEPHRON_IMGUI PkgConfig::IMGUI)
else()
  find_path(IMGUI_INCLUDE_DIR imgui.h PATHS /usr/include/imgui REQUIRED)
  find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
  add_library(zephron_imgui INTERFACE)
  target_include_directories(zephron_imgui INTERFACE ${IMGUI_INCLUDE_DIR})
  target_link_libraries(zephron_imgui INTERFACE ${IMGUI_LIBRARY})
  set(ZEPHRON_IMGUI zephron_imgui)
endif()

zephron_sources(DESKTOP_SRC src/platform/desktop)
zephron_library(zephron_desktop SOURCES ${DESKTOP_SRC}
  LINKS zephron_host zephron_headless zephron_gl PkgConfig::GLFW ${ZEPHRON_IMGUI})
