#!/usr/bin/env bash
# What ./run does once the viewer is built: `tools/show.sh ZEPHRON [COMMAND ...]`.
# With a command it is `ZEPHRON COMMAND ...`. Without one it opens the window when a
# display can be opened (DISPLAY is set and a window comes up), otherwise it plays the
# built-in demo host session headless: its transcript on standard output and, when the
# offscreen renderer is built, its pictures in out/demo/. It says which it chose.
set -uo pipefail
ZEPHRON=$1
shift
if [ $# -gt 0 ]; then
  exec "$ZEPHRON" "$@"
fi
COMMANDS="$("$ZEPHRON" help)"
has() { grep -q "^  zephron $1 " <<<"$COMMANDS"; }
NO_WINDOW=3  # zephron view's exit status when no window can be opened

if [ -n "${DISPLAY:-}" ] && has view; then
  echo "./run: opening the viewer's window on display $DISPLAY ('./run help' lists the other ways)" >&2
  "$ZEPHRON" view
  status=$?
  [ "$status" -ne "$NO_WINDOW" ] && exit "$status"
  why="no window can be opened on display $DISPLAY"
elif [ -n "${DISPLAY:-}" ]; then
  why="this build has no window"
else
  why="DISPLAY is not set"
fi

if has shot; then
  OUT=out/demo
  echo "./run: $why, so the built-in demo host session plays headless; its pictures go to $OUT/" >&2
  "$ZEPHRON" shot --demo --out "$OUT" || exit $?
  echo "./run: the demo session's pictures are in $(pwd)/$OUT:" >&2
  ls -1 "$OUT"/*.png >&2
  exit 0
fi
echo "./run: $why, so the built-in demo host session plays headless" >&2
exec "$ZEPHRON" run --demo
