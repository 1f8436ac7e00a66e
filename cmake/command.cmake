# The `zephron` command: the runner, and with the renderer the offscreen pictures and
# the window.
zephron_sources(APP_SRC apps/zephron)
add_executable(zephron ${APP_SRC})
target_link_libraries(zephron PRIVATE zephron_host zephron_headless)
target_compile_definitions(zephron PRIVATE ZEPHRON_VERSION="${ZEPHRON_VERSION}")
if(TARGET zephron_desktop)
  target_link_libraries(zephron PRIVATE zephron_desktop)
  target_compile_definitions(zephron PRIVATE ZEPHRON_WITH_DESKTOP=1)
endif()
