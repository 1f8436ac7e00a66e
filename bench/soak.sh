#!/usr/bin/env bash
# The long soak: plays generated host sessions of 20,000, 100,000 and 200,000 frames (every
# inbound message, malformed ones, chunked messages, taps, drags, pinches, scene loads
# and resets) with the headless runner (tools/soak_run), and reports each one's peak memory and the counts of
# what is alive at intervals. The longer run must end cleanly with a peak within 1 MB
# of the shorter one's.
#   bench/soak.sh [BUILD_DIR] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seed=${2:-1}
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
for frames in 20000 100000 200000; do
  start=$(date +%s.%N)
  peaks[$frames]=$(peak "$build/soak_run" "$frames" "$seed" 20000)
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  echo "soak of $frames frames (seed $seed): peak memory ${peaks[$frames]} kB, ${seconds} s"
  echo "  frame  sceneObjects components engineObjects routines subscriptions materialCopies"
  grep '"what":"counts"' "$out/transcript" | python3 -c '
import json, sys
for line in sys.stdin:
    j = json.loads(line)
    print("  %6d %12d %10d %13d %8d %13d %14d" % (j["frame"], j["sceneObjects"], j["components"],
          j["engineObjects"], j["routines"], j["subscriptions"], j["materialCopies"]))'
  grep '"kind":"summary"' "$out/transcript" | sed 's/^/  /' 
done
echo "peak memory of 200,000 frames minus 20,000 frames: $(( ${peaks[200000]} - ${peaks[20000]} )) kB"
# The first tens of thousands of frames still meet states for the first time (the
# sessions draw them at random); after that the peak must stay flat.
growth=$(( ${peaks[200000]} - ${peaks[100000]} ))
echo "peak memory of 200,000 frames minus 100,000 frames: ${growth} kB"
if [ "$growth" -gt 1024 ]; then echo "FAILED: memory grows after warm-up"; exit 1; fi
