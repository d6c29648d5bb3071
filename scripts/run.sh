#!/usr/bin/env bash
# Sets everything up, builds and starts the program. Without an argument it opens the sample
# document, and the stand-in quote engine it starts moves the sample prices every 2 seconds
# (VEK_ENGINE_ARGS, VEK_ENGINE_DATA and the arguments given here change that).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# clang, as the test command builds this tree (cmake/Pch.cmake). A tree configured before is
# not configured again: the build below re-runs CMake itself when a CMakeLists.txt changed.
if ! [ -f build/build.ninja ] || ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only what is started: the program, the engine and the data both read beside them (the
# tests, benchmarks and demos are built by scripts/test.sh).
cmake --build build -j "$(nproc)" --target vekPallwick app_data vekengine vekengine_data

app=build/bin/vekPallwick
if [ $# -eq 0 ]; then
  set -- "$root/res/sample.pwk"
fi
export VEK_ENGINE_ARGS=${VEK_ENGINE_ARGS:---simulate 2}

run() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$@"
  fi
  exec "$@"
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program on a virtual X server (xvfb-run)."
  run xvfb-run -a -s "-screen 0 1280x800x24" "$app" "$@"
fi
run "$app" "$@"
