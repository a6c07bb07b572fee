#!/bin/bash
# Takes the README's screenshots from real sessions under Xvfb: each starts at the start scene with
# the test ads on (the menu's banner, the pause panel's medium rectangle), plays for a while with
# fixed steps so the pictures repeat, and writes docs/screenshot-*.png.
#   bash scripts/readme-screenshots.sh [BUILD_DIR]     (default build/release; needs its haybarrow)
set -euo pipefail
cd "$(dirname "$0")/.."
GAME="${1:-build/release}/bin/haybarrow"
[ -x "$GAME" ] || { echo "no game at $GAME: build it first (bash scripts/run.sh builds build/release)" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# shot NAME SIZE FRAMES EXTRA_ARGS... < script
shot() {
  local name=$1 size=$2 frames=$3
  shift 3
  cat > "$WORK/$name.hbs"
  rm -f "$WORK/$name.png"
  xvfb-run -a -s "-screen 0 ${size}x24" "$GAME" --msaa 0 --size "$size" --fixed-dt 0.02 --data-dir "$WORK/$name" \
    --frames "$frames" --screenshot "$WORK/$name.png" --script "$WORK/$name.hbs" "$@" > "$WORK/$name.log" 2>&1 || true
  [ -s "$WORK/$name.png" ] || { echo "screenshot $name failed:" >&2; cat "$WORK/$name.log" >&2; exit 1; }
  cp "$WORK/$name.png" "docs/screenshot-$name.png"
  echo "docs/screenshot-$name.png"
}

START='load 0
wait 3
prefs.float Sound 1'

shot menu 1280x720 30 <<<"$START"
shot garage 1280x720 60 <<<"$START
call MianMenu.OpenGarage_4m_Main"
shot gameplay 1280x720 600 --bot <<<"$START
prefs.int Level 2
load 2
wait 0.5
adnet2 complete completed
call GamePlay.InstExit"
shot gameplay-800x600 800x600 600 --bot <<<"$START
prefs.int Level 2
load 2
wait 0.5
adnet2 complete completed
call GamePlay.InstExit"
shot towing 1280x720 1800 --bot <<<"$START
prefs.int Level 3
load 2
wait 0.5
adnet2 complete completed
call GamePlay.InstExit"
shot pause 1280x720 30 <<<"$START
prefs.int Level 2
load 2
wait 0.5
adnet2 complete completed
call GamePlay.InstExit
wait 4
call PauseGame.PauesGame
wait 0.5
adnet close
wait 0.5"
shot failed 1280x720 30 <<<"$START
prefs.int Level 3
load 2
wait 0.5
adnet2 complete completed
call GamePlay.InstExit
move GamePlay -150 1 60 0
wait 5"
shot level-selection 1280x720 30 --build farm <<<"$START"
shot farm 1280x720 700 --build farm --bot <<<"$START
prefs.int Level 4
load 2"
