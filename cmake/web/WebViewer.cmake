# The viewer in a web page (configured by tools/build-web.sh with Debian's
# emscripten): the core, the renderer on WebGL 2 and the web host, linked into
# CMAKE_BINARY_DIR/web/ as zephron.wasm, its loader zephron.js (with the page's
# JavaScript API), the built-in avatar zephron-avatar-male.glb and zephron-avatar-female.glb
# (fetched beside the module) and index.html, the page with the host panel.
set(ZEPHRON_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(ZEPHRON_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/web)

# The renderer: everything of src/platform/gl but the EGL context of offscreen pictures
# and the picture files (a page writes none).
zephron_sources(ZEPHRON_WEB_GL_SRC src/platform/gl)
list(FILTER ZEPHRON_WEB_GL_SRC EXCLUDE REGEX "/(OffscreenContext|PngWriter)\\.cpp$")

add_executable(zephron_web
  ${ZEPHRON_WEB_GL_SRC}
  ${CMAKE_SOURCE_DIR}/src/platform/web/WebHost.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/PageCatalogue.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/WebMain.cpp
  # The host pieces the web page shares with the desktop window and the phone.
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/DesktopHost.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/HostCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/headless/MessageCatalogue.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/MouseTouch.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/jni/HostCallPoster.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/jni/Utf16.cpp)
target_link_libraries(zephron_web PRIVATE zephron_scenes)
target_include_directories(zephron_web PRIVATE /usr/include/stb)
target_compile_definitions(zephron_web PRIVATE ZEPHRON_WITH_GL=1 ZEPHRON_ASSET_DIR="/assets")

set(ZEPHRON_WEB_API ${ZEPHRON_WEB_PAGE_DIR}/zephron-api.js)
set(ZEPHRON_WEB_FONT ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf)
target_link_options(zephron_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=ZephronModule -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  --extern-post-js ${ZEPHRON_WEB_API}
  # The font of the on-screen text lives inside the .wasm.
  --embed-file ${ZEPHRON_WEB_FONT}@/assets/fonts/DejaVuSans.ttf)
set_target_properties(zephron_web PROPERTIES
  OUTPUT_NAME zephron SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${ZEPHRON_WEB_OUT}
  LINK_DEPENDS "${ZEPHRON_WEB_API};${ZEPHRON_WEB_FONT}")

# The built-in avatar, fetched by the page beside the module (not inside it).
set(ZEPHRON_WEB_AVATARS)
foreach(gender male female)
  add_custom_command(OUTPUT ${ZEPHRON_WEB_OUT}/zephron-avatar-${gender}.glb
    COMMAND ${CMAKE_COMMAND} -E copy ${ZEPHRON_AVATAR_DIR}/avatar-${gender}.glb ${ZEPHRON_WEB_OUT}/zephron-avatar-${gender}.glb
    DEPENDS ${ZEPHRON_AVATAR_DIR}/avatar-${gender}.glb zephron_avatar_files)
  list(APPEND ZEPHRON_WEB_AVATARS ${ZEPHRON_WEB_OUT}/zephron-avatar-${gender}.glb)
endforeach()
add_custom_target(zephron_web_avatars ALL DEPENDS ${ZEPHRON_WEB_AVATARS})

# The page.
add_custom_command(OUTPUT ${ZEPHRON_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEPHRON_WEB_PAGE_DIR}/index.html ${ZEPHRON_WEB_OUT}/index.html
  DEPENDS ${ZEPHRON_WEB_PAGE_DIR}/index.html)
add_custom_target(zephron_web_page ALL DEPENDS ${ZEPHRON_WEB_OUT}/index.html)
