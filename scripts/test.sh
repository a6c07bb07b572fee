#!/usr/bin/env bash
# Installs what is missing, builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (and the threaded ones under ThreadSanitizer), runs every test, and ends with CTest's summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${HB_JOBS:-$(nproc)}
# A compiler cache, where the machine has one, makes rebuilds of unchanged files free.
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The checked builds compile at -O1 with line tables only: about half the compile time of -O2 -g,
# and what the sanitizers' reports need (functions, files and lines).
checked=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

asan="$root/build/asan"
cmake -S "$root" -B "$asan" -G Ninja "${checked[@]}" -DHB_SANITIZE=address,undefined \
  -DHB_BENCH=OFF -DHB_TSAN_ONLY=OFF "${launcher[@]}" > /dev/null
ninja -C "$asan" -j "$jobs"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja "${checked[@]}" -DHB_SANITIZE=thread \
  -DHB_BENCH=OFF -DHB_TSAN_ONLY=ON "${launcher[@]}" > /dev/null
ninja -C "$tsan" -j "$jobs" engine_tests store_writer ads_tests adnet_tests analytics_tests net_tests

# The fuzz targets (clang, libFuzzer, ASan and UBSan) in a build of their own.
fuzz="$root/build/fuzz"
cmake -S "$root" -B "$fuzz" -G Ninja "${checked[@]}" -DHB_FUZZ=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DHB_TESTS=OFF -DHB_BENCH=OFF -DHB_WINDOW=OFF "${launcher[@]}" > /dev/null
ninja -C "$fuzz" -j "$jobs"

# The Release build the player runs: the reproductions of old crashes and hangs run against it too.
release="$root/build/release"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHB_TESTS=OFF "${launcher[@]}" > /dev/null
ninja -C "$release" -j "$jobs" haybarrow

# intercept_tls_get_addr=0: this compiler's LeakSanitizer guesses the bounds of a library's
# thread-local block from the bytes before it, and a wrong guess crashes its tracer at exit
# (windowed runs, whose GL driver is loaded at run time); to it the blocks are heap allocations.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp
status=0
failed=0
total=0
for dir in "$tsan" "$asan"; do
  log=$(mktemp)
  dir_status=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" > "$log" 2>&1 || dir_status=1
  grep -v -e '^Total Test time' -e '% tests passed' "$log" || true
  summary=$(grep -o '[0-9]* tests failed out of [0-9]*' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "ctest in $dir printed no summary"
    rm -f "$log"
    status=1
    continue
  fi
  dir_failed=$(echo "$summary" | awk '{print $1}')
  rm -f "$log"
  [ "$dir_status" -eq 0 ] || status=1
  failed=$((failed + dir_failed))
  total=$((total + $(echo "$summary" | awk '{print $6}')))
done
total=$((total + 1))
if bash "$root/tests/app/reproductions.sh" "$release/bin/haybarrow" "$root/assets" > "$release/reproductions.log" 2>&1; then
  echo "release build: every reproduction ended cleanly"
else
  echo "release build: reproductions FAILED"
  cat "$release/reproductions.log"
  failed=$((failed + 1))
  status=1
fi

# Each fuzz target runs for a bounded time (HB_FUZZ_SECONDS, 60 by default) from its seed files,
# all of them at once so the wall time is one target's; what each learns stays in
# build/fuzz/corpus, what breaks it lands in build/fuzz/crashes.
fuzz_seconds=${HB_FUZZ_SECONDS:-60}
fuzz_targets=()
fuzz_pids=()
fuzz_start() {  # TARGET MAX_LEN SEED_DIR...
  local target=$1 max_len=$2
  shift 2
  mkdir -p "$fuzz/corpus/$target" "$fuzz/crashes"
  "$fuzz/bin/$target" -max_total_time="$fuzz_seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz/crashes/$target-" "$fuzz/corpus/$target" "$@" \
    > "$fuzz/$target.log" 2>&1 &
  fuzz_targets+=("$target")
  fuzz_pids+=("$!")
}
fuzz_start fuzz_scene_loader 16384 "$root/assets/scenes"
fuzz_start fuzz_console_script 4096 "$root/tests/scenarios"
fuzz_start fuzz_promo_descriptor 65536 "$root/fuzz/descriptor_seeds" "$root/assets/promo"
fuzz_start fuzz_field_path 256 "$root/fuzz/corpus/field_path"
for i in "${!fuzz_targets[@]}"; do
  target=${fuzz_targets[$i]}
  total=$((total + 1))
  if wait "${fuzz_pids[$i]}"; then
    echo "fuzz $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$fuzz/$target.log" | tail -n 1)"
  else
    echo "fuzz $target FAILED (log: $fuzz/$target.log)"
    grep -A 30 -m 1 -e '^==[0-9]*==ERROR' -e 'runtime error' -e 'ALARM' "$fuzz/$target.log" || tail -n 30 "$fuzz/$target.log"
    failed=$((failed + 1))
    status=1
  fi
done

pct=$(( total > 0 ? (100 * (total - failed)) / total : 0 ))
# CTest's summary line, for both runs together, comes last.
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
