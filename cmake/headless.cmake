# The headless runner: scripts of host messages and touches played on the built-in
# scenes, with JSON lines out (`zephron run`, and `zephron shot` over the renderer).
zephron_sources(HEADLESS_SRC src/platform/headless)
zephron_library(zephron_headless SOURCES ${HEADLESS_SRC} LINKS zephron_host zephron_scenes)
target_link_libraries(zephron_headless PRIVATE nlohmann_json::nlohmann_json)
