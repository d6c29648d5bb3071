#!/usr/bin/env bash
# Builds optimised and runs every benchmark program (or those whose names match $1), on a
# private session bus (the engine benchmarks start the stand-in engine) and a virtual X
# server (the grid's painting benchmarks need a display).
#   bash scripts/bench.sh [name-regex] [extra Google Benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh >/dev/null
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
filter=${1:-.}
shift || true
mapfile -t programs < <(find build-bench/bench -type f -executable -name '*Bench' | sort)
for program in "${programs[@]}"; do
  name=$(basename "$program")
  [[ "$name" =~ $filter ]] || continue
  echo "== $name"
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$program" "$@"
done
