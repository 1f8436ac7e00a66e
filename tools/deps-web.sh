#!/usr/bin/env bash
# Installs what the web build and its browser tests need, quick when nothing is missing:
#   emscripten  Debian's emscripten (the web toolchain)
#   browser     Debian's chromium (the tests and benchmarks drive it headless)
#   npm         the pinned npm packages of web/ (package-lock.json)
# Exits non-zero, saying what is missing, when something cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

for what in "${@:-emscripten browser npm}"; do
  for part in $what; do
    case "$part" in
      emscripten)
        if ! apt_install emscripten node-acorn || ! command -v em++ >/dev/null; then
          echo "deps-web: Debian's emscripten cannot be installed here" >&2
          exit 1
        fi ;;
      browser)
        if ! apt_install chromium || ! command -v chromium >/dev/null; then
          echo "deps-web: Debian's chromium cannot be installed here" >&2
          exit 1
        fi ;;
      npm)
        # Installs exactly the lock file's versions; again only when the lock file changed.
        stamp=web/node_modules/.zephron-lock
        if ! cmp -s web/package-lock.json "$stamp" 2>/dev/null; then
          (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
          cp web/package-lock.json "$stamp"
        fi ;;
      *) echo "deps-web: unknown part $part" >&2; exit 2 ;;
    esac
  done
done
