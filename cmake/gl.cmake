# The renderer: OpenGL ES 3.0 (WebGL 2 in the browser) over the engine's scene, its
# text and pictures. Built with offscreen pictures (EGL, PNG files) for the desktop; the
# browser has neither, the phone writes no picture files.
if(NOT (ZEPHRON_WITH_GL OR EMSCRIPTEN OR ANDROID))
  return()
endif()

# stb_truetype and stb_rect_pack for the font atlas (stb_image for the tests' pictures).
set(ZEPHRON_STB_DIR "" CACHE PATH "The folder with the stb headers, when it is not found by itself")
# Debian's folder is named as the place to look last, for the cross builds (their
# toolchains search their own sysroots).
find_path(ZEPHRON_STB_INCLUDE_DIR stb_truetype.h HINTS ${ZEPHRON_STB_DIR} PATHS /usr/include
  PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(zephron_stb INTERFACE)
target_include_directories(zephron_stb SYSTEM INTERFACE ${ZEPHRON_STB_INCLUDE_DIR})

zephron_sources(GL_SRC src/platform/gl)
if(EMSCRIPTEN)
  list(FILTER GL_SRC EXCLUDE REGEX "/(OffscreenContext|PngWriter)\\.cpp$")
elseif(ANDROID)
  list(FILTER GL_SRC EXCLUDE REGEX "/PngWriter\\.cpp$")
endif()
zephron_library(zephron_gl SOURCES ${GL_SRC} LINKS zephron_engine)
target_link_libraries(zephron_gl PRIVATE zephron_stb)
# What links the renderer knows it has one.
target_compile_definitions(zephron_gl PUBLIC ZEPHRON_WITH_GL=1)
if(EMSCRIPTEN)
  target_compile_definitions(zephron_gl PRIVATE ZEPHRON_ASSET_DIR="/assets")
elseif(ANDROID)
  # The NDK's sysroot has EGL and GLES 3.
  target_link_libraries(zephron_gl PUBLIC EGL GLESv3)
else()
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
  find_package(PNG REQUIRED)
  target_link_libraries(zephron_gl PUBLIC PkgConfig::EGL PkgConfig::GLES PRIVATE PNG::PNG)
  target_compile_definitions(zephron_gl PRIVATE ZEPHRON_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
endif()
