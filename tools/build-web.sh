#!/usr/bin/env bash
# Builds the viewer for web browsers with Debian's emscripten into build-web/web/:
# zephron.wasm, its loader zephron.js (with the page's JavaScript API) and index.html.
# Quick when nothing changed. Exits 3 when emscripten cannot be had here.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps-web.sh emscripten || exit 3
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its JavaScript tools there
JOBS=${JOBS:-$(nproc)}
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-web -j"$JOBS"
