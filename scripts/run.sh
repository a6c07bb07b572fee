#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window where there is a display,
# the headless driving-bot demo where there is none. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHB_TESTS=OFF > /dev/null
ninja -C "$build" haybarrow
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/haybarrow" "$@"
else
  exec "$build/bin/haybarrow" --headless --bot --log "$@"
fi
