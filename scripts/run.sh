#!/usr/bin/env bash
# Sets everything up, builds and starts the program (with its stand-in quote engine
# reachable on the session bus). Extra arguments go to the program (a document path).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

app=build/bin/vekPallwick
if [ ! -x "$app" ]; then
  echo "Built everything. The application (build/bin/vekPallwick, beside the stand-in engine) is not part of the tree yet;"
  echo "once it is, this command starts it."
  exit 0
fi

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
