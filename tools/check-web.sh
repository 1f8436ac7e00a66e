#!/usr/bin/env bash
# Checks that the portable core (everything under src/ but src/platform/) compiles
# with the web toolchain (Debian's emscripten, libc++). Installs emscripten if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v em++ >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends emscripten >/dev/null
fi
# glm, fmt, nlohmann-json and tinygltf are header-only here; give em++ just those, not
# the host's C library.
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
ln -s /usr/include/glm "$inc/glm"
ln -s /usr/include/fmt "$inc/fmt"
ln -s /usr/include/nlohmann "$inc/nlohmann"
ln -s /usr/include/tiny_gltf.h "$inc/tiny_gltf.h"
find src -path src/platform -prune -o -name '*.cpp' -print |
  xargs -P "$(nproc)" -I{} em++ -std=c++20 -fsyntax-only -Wno-deprecated-experimental-coroutine \
    -isystem "$inc" -Isrc -DFMT_HEADER_ONLY {}
echo "The portable core compiles with $(em++ --version | head -1)"
