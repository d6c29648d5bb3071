#!/usr/bin/env bash
# Sets everything up and runs every test: the format and layering checks, the unit and window tests,
# the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests
# under ThreadSanitizer, and a short bounded run of every fuzz target.
#
#   FUZZ_SECONDS=n   seconds per fuzz target (default 10)
#   SKIP_SANITIZERS=1, SKIP_FUZZ=1   leave those stages out (local use)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-10}

bash scripts/install-deps.sh

echo "== format check"
bash scripts/format.sh --check

echo "== layering check"
python3 scripts/check-layering.py

summary_passed=0
summary_failed=0
run_ctest() { # build dir, extra ctest args...
  local dir=$1; shift
  local log
  # The last run's log is kept for the sanitizer check after it.
  rm -f "${last_log:-}"
  log=$(mktemp)
  set +e
  # Window tests start an X server and a session bus of their own, bus tests a bus of their
  # own (scripts/run-test.sh), so every test program may run beside any other.
  ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  last_log=$log
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local failed total
    failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    summary_passed=$((summary_passed + total - failed))
    summary_failed=$((summary_failed + failed))
  fi
  return "$rc"
}

# Every tree is built with clang as a unity build: the sources of a target are compiled sixteen
# to a file, and the standard library's, the toolkit's and the test framework's headers are
# precompiled once per tree and shared by every target (cmake/Pch.cmake). Together they take
# about two thirds off each build; clang's sanitized builds also take half the time of gcc's,
# and the fuzz targets need it.
# The long test programs run in shards side by side, one shard for every two cores (at most 4):
# each shard's start costs processor time that only spare cores give back.
# Compiles run two more than the cores, as ninja's own default does: a compile waiting on the
# disk leaves its core to another, and on cores shared with other work the build keeps its share.
# Test programs likewise: a window test spends much of its time waiting on its X server, its
# bus or a timer, and another test uses that core meanwhile.
build_jobs=$((jobs + 2))
test_jobs=$((jobs + 2))
shards=$((jobs / 2))
[ "$shards" -ge 1 ] || shards=1
configure() { # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DPWK_MAX_SHARDS="$shards" "$@" >/dev/null
}

status=0

# Each stage's wall time and the CPU time of the processes it ran.
times_file=$(mktemp)
last_log=
trap 'rm -f "$times_file" "${last_log:-}"' EXIT
read_cpu() { # cpu_total: user+system seconds of this shell's finished children so far
  times >"$times_file" # here, not in a subshell, which would know none of these children
  cpu_total=$(tail -n 1 "$times_file" | awk '{
    s = 0
    for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] }
    printf "%.0f", s }')
}
stage_name=
stage_start() {
  stage_end
  stage_name=$1
  stage_t0=$SECONDS
  read_cpu
  stage_cpu0=$cpu_total
  echo "== $1"
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  read_cpu
  echo "-- ${stage_name}: $((SECONDS - stage_t0)) s, $((cpu_total - stage_cpu0)) CPU s"
  stage_name=
}

stage_start "build"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$build_jobs"
stage_start "tests"
run_ctest build || status=1

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  stage_start "build under AddressSanitizer + UndefinedBehaviorSanitizer"
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DPWK_SANITIZE=asan -DPWK_BENCH=OFF
  cmake --build build-asan -j "$build_jobs" --target all_tests
  stage_start "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan || status=1
  # A sanitizer's report fails the stage, whatever the test's own result.
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$last_log"; then
    echo "a sanitizer reported an error (see above)"
    summary_failed=$((summary_failed + 1))
    status=1
  fi

  stage_start "build under ThreadSanitizer"
  configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DPWK_SANITIZE=tsan -DPWK_BENCH=OFF -DPWK_GUI=OFF
  cmake --build build-tsan -j "$build_jobs" --target threaded_tests
  stage_start "threaded tests under ThreadSanitizer"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    run_ctest build-tsan -L threaded || status=1
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  stage_start "build of the fuzz targets"
  configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPWK_FUZZ=ON
  cmake --build build-fuzz -j "$build_jobs" --target all_fuzz
  stage_start "fuzz targets, ${FUZZ_SECONDS}s each"
  # The targets run side by side, as many at a time as there are cores; each one's result is
  # printed when it ends.
  fuzz_dir=$(mktemp -d)
  fuzz_one() { # target: runs it on a copy of its seed corpus; writes its log and exit code
    local target=$1 work=$fuzz_dir/$1
    mkdir -p "$work/corpus"
    if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$work/corpus/"; fi
    set +e
    "build-fuzz/fuzz/$target" -seed=1 -max_total_time="$FUZZ_SECONDS" -timeout=10 -max_len=65536 \
      -rss_limit_mb=2048 -print_final_stats=0 "$work/corpus" >"$work/log" 2>&1
    echo $? >"$work/rc"
  }
  export -f fuzz_one
  export fuzz_dir FUZZ_SECONDS
  grep -v '^$' build-fuzz/fuzz_targets.txt | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
  while read -r target; do
    [ -n "$target" ] || continue
    echo "-- $target"
    if [ "$(cat "$fuzz_dir/$target/rc" 2>/dev/null)" = 0 ]; then
      summary_passed=$((summary_passed + 1))
      tail -n 1 "$fuzz_dir/$target/log"
    else
      summary_failed=$((summary_failed + 1))
      status=1
      tail -n 60 "$fuzz_dir/$target/log"
    fi
  done < <(cat build-fuzz/fuzz_targets.txt)
  rm -rf "$fuzz_dir"
fi

stage_end
echo
echo "summary: ${summary_passed} passed, ${summary_failed} failed"
exit $status
