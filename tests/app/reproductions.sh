#!/usr/bin/env bash
# Inputs that once crashed or hung the game: each must end, without a signal, within its bound.
# Run against every build kind (the test command runs it on the Release build too).
#   reproductions.sh HAYBARROW ASSETS
set -uo pipefail
game=$1
assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# survives NAME ARGS...: the run ends by itself (no hang, bounded by 300 s) and not by a signal.
survives() {
  local name=$1
  shift
  timeout 300 "$@" > "$work/out" 2>&1 < /dev/null
  local rc=$?
  if [ "$rc" -ge 124 ]; then
    echo "FAIL: $name -> exit $rc ($([ "$rc" -eq 124 ] && echo "hung" || echo "signal $((rc - 128))"))"
    tail -n 5 "$work/out"
    failures=$((failures + 1))
  fi
}
script() {  # NAME LINES...: a console script of those lines
  local name=$1
  shift
  printf '%s\n' "$@" > "$work/$name.hbs"
  survives "$name" "$game" --headless --script "$work/$name.hbs"
}

script vertical_tab $'\v' $'\f' $'  \v  '
script route_index_below_zero "prefs.int Level 0" "load 2" "call GamePlay.InstExit" "set GamePlay.i -5" \
  "enter GamePlay /Levels/Level0/CheckPoints/P1" "frame 2"
script largest_level "prefs.int Level 2147483647" "prefs.int MissionCheck 2147483647" "load 2" \
  "set GamePlay.counter 2147483647" "enter GamePlay /Levels/Level0/CheckPoints/P6" "wait 3"
script huge_numbers "clock.advance 9e9" "clock.advance 3e9" "clock.advance 3e9" "frame 3e9" "wait 1e300" \
  "prefs.int K 1e300" "prefs.float K 1e300" "set GamePlay.SetLevelTime[1e300] 3" "touch 1 1 0 0 1e9" \
  "touch 1e300 1 0 0" "load 2" "frame 2"
script huge_time_scale "load 2" "timescale 1e300" "frame 3" "timescale 1000" "frame 3"
script huge_wheels "load 2" "set WheelCollider.radius 1e15" "frame 5"
script huge_terrain "override TerrainCollider.resolution 100000" "load 2" "frame 2"
script open_url "load 2" 'call PauseGame.OpenUrl "--help"' 'call PauseGame.OpenUrl "file:///etc/passwd"' \
  'call PauseGame.OpenUrl "javascript:alert(1)"'
script dangling_reference "load 0" "wait 2.5" "load 0" "wait 2.5" "pause" "resume" "print AdmobAdsManager"
survives seconds_inf "$game" --headless --seconds inf
survives script_dev_zero "$game" --headless --script /dev/zero
survives script_folder "$game" --headless --script "$work"
survives script_proc_mem "$game" --headless --script /proc/self/mem

# Scene files: nested far too deep, and a build-list entry naming the scenes folder.
mkdir -p "$work/assets/scenes"
cp -r "$assets"/. "$work/assets/"
python3 - "$work/assets/scenes" << 'PY'
import json, sys
scenes = sys.argv[1]
depth = 3000
with open(scenes + "/deep.json", "w") as f:
    f.write('{"objects": [' + '{"name": "N", "children": [' * depth + ']}' * depth + ']}')
build = json.load(open(scenes + "/build.json"))
build["scenes"] += [{"name": "Deep", "file": "deep.json"}, {"name": "Folder", "file": ""}]
json.dump(build, open(scenes + "/build.json", "w"))
PY
printf 'load Deep\nload Folder\nload 0\n' > "$work/scenes.hbs"
survives broken_scenes "$game" --headless --assets "$work/assets" --script "$work/scenes.hbs"

[ "$failures" -eq 0 ] && echo "every reproduction ended cleanly"
[ "$failures" -eq 0 ]
