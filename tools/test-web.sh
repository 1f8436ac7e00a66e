#!/usr/bin/env bash
# The web build's tests: builds the viewer for browsers (cached in build-web/) and runs
# the browser tests (web/tests) in Debian's headless Chromium. Skips, saying so, only
# when emscripten cannot be installed here.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! tools/deps-web.sh emscripten; then
  echo "web tests SKIPPED: Debian's emscripten cannot be installed on this machine"
  exit 0
fi
tools/deps-web.sh browser npm
tools/build-web.sh
cd web
node --test tests/
