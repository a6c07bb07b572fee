#!/usr/bin/env bash
# Command lines the game must refuse with a message and a non-zero exit, or run as asked.
#   command_line.sh HAYBARROW
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'expect scene -1\n' > "$work/ok.hbs"
touch "$work/file"
failures=0

# expect EXIT-KIND PATTERN ARGS...: EXIT-KIND is 0 or "fail" (any exit from 1 to 127, not a signal).
expect() {
  local want=$1 pattern=$2
  shift 2
  local out rc
  out=$(timeout 60 "$game" "$@" 2>&1 < /dev/null)
  rc=$?
  local good=1
  if [ "$want" = 0 ]; then [ "$rc" -eq 0 ] || good=0; else { [ "$rc" -ge 1 ] && [ "$rc" -lt 124 ]; } || good=0; fi
  grep -qE -- "$pattern" <<< "$out" || good=0
  if [ "$good" -eq 0 ]; then
    echo "FAIL: haybarrow $* -> exit $rc, wanted $want and /$pattern/; it said:"
    head -n 5 <<< "$out"
    failures=$((failures + 1))
  fi
}

expect fail "cannot read script .*: it is a folder" --headless --script "$work"
expect fail "reading script /proc/self/mem failed" --headless --script /proc/self/mem
expect fail "cannot read script" --headless --script "$work/none.hbs"
expect fail "a line longer than" --headless --script /dev/zero
expect 0 "1 passed, 0 failed" --headless --script "$work/ok.hbs"
for seconds in nan inf "" 0x10 -1 1e300 5s; do
  expect fail "--seconds needs a number" --headless --seconds "$seconds"
done
expect 0 "ran 0.5 s of game" --headless --seconds 0.5 --data-dir "$work/data"
# A level with no entry in the build's level scene is refused, not played as a failed level.
expect fail "there is no level 99 in the main build \\(levels 0 to 13\\)" --headless --level 99 --seconds 0.1 --data-dir "$work/data"
expect fail "there is no level 14 in the farm build" --headless --bot --build farm --level 14
expect 0 "ran 0.1 s of game in scene 2" --headless --level 13 --seconds 0.1 --data-dir "$work/data"
# Headless without --log says only how the run went: the developer log stays in its file.
quiet=$(timeout 60 "$game" --headless --seconds 2 --data-dir "$work/data" 2>&1 < /dev/null)
if [ "$(wc -l <<< "$quiet")" -ne 1 ] || ! grep -q "^ran 2.0 s of game in scene" <<< "$quiet"; then
  echo "FAIL: haybarrow --headless printed more than its summary:"
  head -n 5 <<< "$quiet"
  failures=$((failures + 1))
fi
expect 0 "Loading the rewarded ad" --headless --log --seconds 1 --data-dir "$work/data"
expect fail "holds no scenes/build.json" --headless --bot --assets /nonexistent
expect fail "cannot use /dev/null as the data folder" --headless --seconds 0.1 --data-dir /dev/null
expect fail "cannot use $work/file/data as the data folder" --headless --seconds 0.1 --data-dir "$work/file/data"
expect fail "cannot use $work/file as the data folder" --headless --seconds 0.1 --data-dir "$work/file"
if "$game" --help | grep -q -- "--size"; then
  expect fail "--size needs WxH, each from 1 to" --size 100000x100000
  expect fail "--size needs WxH" --size 800x600x2
  expect fail "--screenshot: no folder /nonexistent" --frames 1 --screenshot /nonexistent/x.png
  for scale in 0.4 1.5 abc nan; do
    expect fail "--render-scale needs a share from 0.5 to 1" --render-scale "$scale"
  done
fi
[ "$failures" -eq 0 ] && echo "every command line behaved"
[ "$failures" -eq 0 ]
