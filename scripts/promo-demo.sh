#!/usr/bin/env bash
# The cross-promotion panels filled from a local promotion server: serves the sample descriptor and
# icons of assets/promo on 127.0.0.1 (the game's own script server) and starts the game pointed at
# it, with a fresh data folder, so the first run's downloads are seen. Extra arguments go to the game.
#
#   bash scripts/promo-demo.sh                 # the game in a window; the menu shows the panels
#   bash scripts/promo-demo.sh --data-dir DIR  # keep the cache in DIR (a second run fills from it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHB_TESTS=OFF > /dev/null
ninja -C "$build" haybarrow

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The descriptor as one console word: quotes and backslashes escaped, {http.url} left for the console.
descriptor=$(tr -d '\n' < "$root/assets/promo/descriptor.json" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g')
{
  echo "http serve"
  echo "http text /promo/descriptor.json \"$descriptor\""
  for icon in "$root"/assets/promo/*.png; do
    name=$(basename "$icon")
    echo "http file /promo/$name promo/$name"
  done
  for handler in NativeAdsHandler SelfCrossPromotionHandler; do
    echo "override $handler.configFileUrl \"{http.url}/promo/descriptor.json\""
    echo "override $handler.logOn on"
  done
  echo "load 0"
} > "$work/promo-demo.hbs"

data=()
[[ " $* " == *" --data-dir "* ]] || data=(--data-dir "$work/data")
echo "promotion server script: $work/promo-demo.hbs"
"$build/bin/haybarrow" "${data[@]}" --log --script "$work/promo-demo.hbs" "$@"
