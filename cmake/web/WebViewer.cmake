# The viewer in a web page (configured by tools/build-web.sh with Debian's
# emscripten): the core, the renderer on WebGL 2 and the web host, linked into
# CMAKE_BINARY_DIR/web/ as zephron.wasm, its loader zephron.js (with the page's
# JavaScript API), the built-in avatar zephron-avatar-male.glb and zephron-avatar-female.glb
# (fetched beside the module) and index.html, the page with the host panel.
set(ZEPHRON_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(ZEPHRON_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/web)

# The page's program: its main over the web host (cmake/web.cmake) and the renderer
# (cmake/gl.cmake, without the EGL context of offscreen pictures and the picture files).
add_executable(zephron_web ${CMAKE_SOURCE_DIR}/src/platform/web/WebMain.cpp)
target_link_libraries(zephron_web PRIVATE zephron_web_host zephron_gl)

# The API with the viewer's version written in.
configure_file(${ZEPHRON_WEB_PAGE_DIR}/zephron-api.js ${CMAKE_BINARY_DIR}/zephron-api.js @ONLY)
set(ZEPHRON_WEB_API ${CMAKE_BINARY_DIR}/zephron-api.js)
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

# The npm package of the folder (`npm pack` in it): the loader, the .wasm, the API's
# declarations and a README, at the viewer's version.
configure_file(${ZEPHRON_WEB_PAGE_DIR}/package/package.json.in ${ZEPHRON_WEB_OUT}/package.json @ONLY)
add_custom_command(OUTPUT ${ZEPHRON_WEB_OUT}/zephron.d.ts ${ZEPHRON_WEB_OUT}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEPHRON_WEB_PAGE_DIR}/zephron.d.ts ${ZEPHRON_WEB_OUT}/zephron.d.ts
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEPHRON_WEB_PAGE_DIR}/package/README.md ${ZEPHRON_WEB_OUT}/README.md
  DEPENDS ${ZEPHRON_WEB_PAGE_DIR}/zephron.d.ts ${ZEPHRON_WEB_PAGE_DIR}/package/README.md)
add_custom_target(zephron_web_package ALL DEPENDS ${ZEPHRON_WEB_OUT}/zephron.d.ts ${ZEPHRON_WEB_OUT}/README.md)
