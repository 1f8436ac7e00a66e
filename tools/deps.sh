#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when nothing is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libfmt-dev nlohmann-json3-dev libstb-dev libpng-dev
  libtinygltf-dev libmeshoptimizer-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libglfw3-dev libimgui-dev
  xvfb xauth xdotool
  openjdk-17-jdk-headless
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
