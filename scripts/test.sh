#!/usr/bin/env bash
# Installs what is missing, builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (and the threaded ones under ThreadSanitizer), runs every test, and ends with CTest's summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

asan="$root/build/asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_SANITIZE=address,undefined \
  -DHB_BENCH=OFF -DHB_TSAN_ONLY=OFF > /dev/null
ninja -C "$asan" -j "$jobs"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_SANITIZE=thread \
  -DHB_BENCH=OFF -DHB_TSAN_ONLY=ON > /dev/null
ninja -C "$tsan" -j "$jobs" engine_tests store_writer $(ninja -C "$tsan" -t targets all | grep -o "^ads_tests:" | tr -d :)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
log=$(mktemp)
status=0
{
  ctest --test-dir "$tsan" --output-on-failure -j "$jobs" || status=$?
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" || status=$?
} 2>&1 | tee "$log" | grep -v -e '^Total Test time' -e '% tests passed' || true
# The summary line of both runs together, last.
passed=$(grep -ho '[0-9]* tests failed out of [0-9]*' "$log" | awk '{f+=$1; t+=$5} END {print f" "t}')
read -r failed total <<< "$passed"
rm -f "$log"
pct=$(( total > 0 ? (100 * (total - failed)) / total : 0 ))
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
