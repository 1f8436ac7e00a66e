#!/usr/bin/env bash
# The long soak: plays generated host sessions (every inbound message, malformed ones,
# chunked messages, taps, drags, pinches, scene loads and resets) with the headless
# runner (tools/soak_run), and reports each one's peak memory, the counts of what is
# alive at intervals and its frames per second in its first and its last minute of
# wall time. The longest run must end cleanly with a peak within 1 MB of the run
# before it, and, when it ran for two minutes or more, its last minute's frame rate
# within 10 % of its first minute's.
#   bench/soak.sh [BUILD_DIR] [SEED] [FRAMES ...]     (default frames: 20000 100000 200000)
#   bench/soak.sh build 1 2000000 40000000            the long soak: some eight minutes here
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seed=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(20000 100000 200000)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --build "$build" -j"$(nproc)" --target soak_run >/dev/null

peak() {  # peak resident memory of a run in kB (from /proc, sampled, when time(1) is absent)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$out/peak" "$@" > "$out/transcript"
    cat "$out/peak"
  else
    "$@" > "$out/transcript" & pid=$!; max=0
    while kill -0 $pid 2>/dev/null; do
      rss=$(awk '/VmHWM/ {print $2}' /proc/$pid/status 2>/dev/null || echo 0); [ "${rss:-0}" -gt $max ] && max=$rss
      sleep 0.2
    done
    wait $pid; echo $max
  fi
}

declare -A peaks
rate_change=""
for frames in "${runs[@]}"; do
  every=$(( frames / 10 > 20000 ? frames / 10 : 20000 ))
  peaks[$frames]=$(peak "$build/soak_run" "$frames" "$seed" "$every")
  seconds=$(grep '"kind":"summary"' "$out/transcript" | python3 -c 'import json, sys; print(json.loads(sys.stdin.read())["seconds"])')
  echo "soak of $frames frames (seed $seed): peak memory ${peaks[$frames]} kB, ${seconds} s"
  echo "  frame  sceneObjects components engineObjects routines subscriptions materialCopies"
  grep '"what":"counts"' "$out/transcript" | python3 -c '
import json, sys
for line in sys.stdin:
    j = json.loads(line)
    print("  %8d %12d %10d %13d %8d %13d %14d" % (j["frame"], j["sceneObjects"], j["components"],
          j["engineObjects"], j["routines"], j["subscriptions"], j["materialCopies"]))'
  # Frames per second of the first and the last whole minute (a part of a minute at the end is left out).
  rate_change=$(grep '"kind":"rate"' "$out/transcript" | python3 -c '
import json, sys
rates = [json.loads(line) for line in sys.stdin]
whole = [r for r in rates if r["seconds"] >= 59.5]
if len(whole) < 2:
    print("none")
else:
    first, last = whole[0]["framesPerSecond"], whole[-1]["framesPerSecond"]
    print("%d %d %d %.1f" % (len(whole), first, last, 100.0 * (last - first) / first))')
  if [ "$rate_change" != none ]; then
    read -r minutes first last change <<< "$rate_change"
    echo "  frames per second: ${first} in the first minute, ${last} in the last (minute ${minutes}): ${change} %"
  fi
  grep '"kind":"summary"' "$out/transcript" | sed 's/^/  /'
done

n=${#runs[@]}
longest=${runs[$((n - 1))]}
if [ "$n" -ge 2 ]; then
  before=${runs[$((n - 2))]}
  growth=$(( ${peaks[$longest]} - ${peaks[$before]} ))
  echo "peak memory of $longest frames minus $before frames: ${growth} kB"
  # The first tens of thousands of frames still meet states for the first time (the
  # sessions draw them at random); after that the peak must stay flat.
  if [ "$growth" -gt 1024 ]; then echo "FAILED: memory grows after warm-up"; exit 1; fi
fi
if [ "$rate_change" != none ]; then
  read -r minutes first last change <<< "$rate_change"
  if awk -v c="$change" 'BEGIN { exit !(c < -10 || c > 10) }'; then
    echo "FAILED: the frame rate of the last minute is ${change} % off the first minute's"; exit 1
  fi
fi
