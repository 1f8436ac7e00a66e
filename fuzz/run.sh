#!/bin/sh
# Builds the host-bridge fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed time.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]
# for example `fuzz/run.sh 300 -fork=4` to run four fuzzing processes side by side.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
out=${ZEPHRON_FUZZ_DIR:-$root/build-bridge/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
mkdir -p "$out/obj" "$out/corpus"

flags="-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I$root/src"
sources="$(find "$root/src/engine" -name '*.cpp') \
  $(find "$root/src/bridge" "$root/src/common" -name '*.cpp') $root/src/scenes/AddBridge.cpp \
  $root/src/selection/OrganPropertyHandler.cpp $root/src/input/GestureManager.cpp"

objects=""
for src in $sources; do
  obj="$out/obj/$(echo "${src#$root/}" | tr '/' '_' | sed 's/\.cpp$/.o/')"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/src" -name '*.h' -newer "$obj" | head -1)" ]; then
    $cxx $flags -c "$src" -o "$obj" &
  fi
  objects="$objects $obj"
done
wait
$cxx $flags -fsanitize=fuzzer "$here/bridge_fuzz.cpp" $objects -lfmt -lpthread -o "$out/bridge_fuzz"

cd "$out"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  ./bridge_fuzz -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 "$@" corpus
