# The web page's host: the viewer of one page, its host link to the page's JavaScript
# and the page's message catalogue. The browser build links it into the page
# (cmake/web/WebViewer.cmake, configured by tools/build-web.sh; its tests run in
# headless Chromium, tools/test-web.sh); the native build has it for its unit tests
# (tests/platform/web, label "unit").
zephron_library(zephron_web_host
  SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/WebHost.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/PageCatalogue.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/web/CanvasButtons.cpp
  LINKS zephron_host zephron_scenes)
target_link_libraries(zephron_web_host PRIVATE nlohmann_json::nlohmann_json)
