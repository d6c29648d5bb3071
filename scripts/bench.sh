#!/usr/bin/env bash
# Builds the benchmark programs optimised, with the test command's compiler, and runs every one
# (or those whose names match $1), on a private session bus (the engine benchmarks start the
# stand-in engine) and a virtual X server (the grid's painting benchmarks need a display).
#   bash scripts/bench.sh [name-regex] [extra Google Benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Only the benchmarks and what they run are built; a failed build stops here with its errors.
if ! { cmake -S . -B build-bench -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-bench -j "$(($(nproc) + 2))" --target all_bench; } >"$log" 2>&1; then
  grep -E -A 12 'error|Error|FAILED' "$log" | head -n 80 || tail -n 40 "$log"
  echo "bench.sh: the build of the benchmarks failed (build-bench)" >&2
  exit 1
fi
filter=${1:-.}
shift || true
mapfile -t programs < <(find build-bench/bench -type f -executable -name '*Bench' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "bench.sh: no benchmark program was built" >&2
  exit 1
fi
status=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  [[ "$name" =~ $filter ]] || continue
  echo "== $name"
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$program" "$@" || status=1
done
exit $status
