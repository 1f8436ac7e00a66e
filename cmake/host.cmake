# The host's side of the bridge, shared by every host (the window, the web page, the
# runner's command and the JNI library): the host session with its journal, the
# commands of the host panel, the message catalogue, the mouse-to-touch mapping and the
# poster of UTF-16 host calls. It stands on the bridge, and on the built-in scenes for the
# structures the host panels offer.
zephron_floor(host zephron_scenes)
# The version a session recording names in its header.
target_compile_definitions(zephron_host PRIVATE ZEPHRON_VERSION="${PROJECT_VERSION}")
