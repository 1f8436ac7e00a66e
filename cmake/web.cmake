# The web host's portable pieces in the native build, for their unit tests
# (tests/platform/web, label "unit"). The browser build itself is configured by
# tools/build-web.sh (cmake/web/WebViewer.cmake); its tests run in headless Chromium
# (tools/test-web.sh).
set(ZEPHRON_WEB_HOST_SRC
  ${CMAKE_SOURCE_DIR}/src/platform/web/WebHost.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/PageCatalogue.cpp
  # The host pieces the web page shares with the desktop window.
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/DesktopHost.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/HostCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/headless/MessageCatalogue.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/desktop/MouseTouch.cpp)
add_library(zephron_web_host STATIC ${ZEPHRON_WEB_HOST_SRC})
target_link_libraries(zephron_web_host PUBLIC zephron_jni_core)
if(TARGET tests_platform_web)
  target_link_libraries(tests_platform_web PRIVATE zephron_web_host)
endif()
