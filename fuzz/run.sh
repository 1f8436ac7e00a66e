#!/bin/sh
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed time.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]       the host-bridge target
#   ZEPHRON_FUZZ_TARGET=script fuzz/run.sh [seconds] [...]   the runner's script parser
#   ZEPHRON_FUZZ_TARGET=avatar fuzz/run.sh [seconds] [...]   the avatar's glTF reader (seeded with
#                                                            the built-in avatar's files of build/assets
#                                                            and the tests' glTF files)
#   ZEPHRON_FUZZ_TARGET=touch fuzz/run.sh [seconds] [...]    the phone's touch stream
# for example `fuzz/run.sh 300 -fork=4` to run four fuzzing processes side by side.
# Inputs reach a megabyte; one that takes more than 25 seconds counts as a hang (a
# megabyte organ map of bad pairs, a million error lines, takes about 7 s here).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
target=${ZEPHRON_FUZZ_TARGET:-bridge}
out=${ZEPHRON_FUZZ_DIR:-$root/build-bridge/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
mkdir -p "$out/obj" "$out/corpus-$target"

opt=-O1
extra=""
options=""
case "$target" in
  bridge)
    sources="$(find "$root/src/engine" -name '*.cpp') \
      $(find "$root/src/bridge" "$root/src/common" -name '*.cpp') $root/src/scenes/AddBridge.cpp \
      $(find "$root/src/selection" "$root/src/input" "$root/src/camera" "$root/src/anatomy" -name '*.cpp')" ;;
  script)
    sources="$(find "$root/src/engine" -name '*.cpp') $root/src/platform/headless/Script.cpp" ;;
  touch)
    sources="$(find "$root/src/engine" -name '*.cpp') $root/src/platform/jni/TouchStream.cpp" ;;
  avatar)
    # A whole avatar is a large file (some 30 ms under the sanitizers, a small file well
    # under one): optimised further, steered without the loops that only convert or check
    # arrays (fuzz/avatar_coverage_ignore.txt), and the fuzzer turns more often to the
    # inputs that run faster.
    opt=-O2
    extra="-fsanitize-coverage-ignorelist=$here/avatar_coverage_ignore.txt"
    options="-entropic_scale_per_exec_time=1"
    sources=$(find "$root/src/scenes/avatar" -maxdepth 1 -name '*.cpp' \
      ! -name AvatarBuilder.cpp ! -name AvatarSource.cpp ! -name AvatarExport.cpp)
    for seed in "$root"/build/assets/avatar-*.glb "$root"/tests/scenes/avatar/fixtures/*.gl*; do
      [ -f "$seed" ] && cp "$seed" "$out/corpus-$target/seed-$(basename "$seed")"
    done ;;
  *) echo "fuzz/run.sh: unknown target $target (bridge, script, avatar or touch)" >&2; exit 2 ;;
esac
flags="-std=c++20 -g $opt -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined $extra -I$root/src"
# Objects are kept per target (the flags differ) and made again when a source, a header or
# the fuzz folder's settings change.
mkdir -p "$out/obj/$target"

# The sources whose objects are missing or older than them (or than any header) are
# compiled, at most ZEPHRON_FUZZ_JOBS (4) at a time.
objects=""
stale=""
for src in $sources; do
  obj="$out/obj/$target/$(echo "${src#$root/}" | tr '/' '_' | sed 's/\.cpp$/.o/')"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/src" "$here" \( -name '*.h' -o -name '*.txt' -o -name run.sh \) -newer "$obj" | head -1)" ]; then
    stale="$stale $src $obj"
  fi
  objects="$objects $obj"
done
if [ -n "$stale" ]; then
  echo $stale | CXX_FUZZ="$cxx" FLAGS="$flags" xargs -n 2 -P "${ZEPHRON_FUZZ_JOBS:-4}" sh -c '$CXX_FUZZ $FLAGS -c "$0" -o "$1"'
fi
$cxx $flags -fsanitize=fuzzer "$here/${target}_fuzz.cpp" $objects -lfmt -lpthread -o "$out/${target}_fuzz"

cd "$out"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  "./${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -max_len=1048576 -timeout=25 \
  -rss_limit_mb=4096 $options "$@" "corpus-$target"
