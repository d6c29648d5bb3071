#!/usr/bin/env bash
# Runs one test program on a private session bus and, with --x, on a virtual X server of its
# own, so test programs that move the pointer, own the clipboard or start the stand-in engine
# can run side by side. CTest starts the window and bus tests through this script.
#
#   run-test.sh [--x] program [args...]
#
# Xvfb picks a free display itself (-displayfd), so servers started at the same moment never
# race for one number; the server stops when the program ends.
set -euo pipefail

with_x=0
if [ "${1:-}" = --x ]; then
  with_x=1
  shift
fi
[ $# -gt 0 ] || {
  echo "usage: $0 [--x] program [args...]" >&2
  exit 2
}

# The accessibility bridge would start its own registry on every private bus; no test uses it.
export NO_AT_BRIDGE=1

if [ "$with_x" = 1 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/pwk-x-XXXXXX")
  xpid=
  stop_x() {
    if [ -n "$xpid" ]; then
      kill "$xpid" 2>/dev/null || true
      wait "$xpid" 2>/dev/null || true
    fi
    rm -rf "$work"
  }
  trap stop_x EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  # The server writes its display number, then a newline, once it accepts clients. A busy
  # machine may take long to get there: wait for the number, or for the server to give up.
  display=
  for _ in $(seq 1 1200); do
    if grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
      display=$(head -n 1 "$work/display")
      break
    fi
    if ! kill -0 "$xpid" 2>/dev/null; then
      break
    fi
    sleep 0.05
  done
  if [ -z "$display" ]; then
    echo "run-test.sh: the virtual X server did not start" >&2
    cat "$work/xvfb.log" >&2 || true
    exit 1
  fi
  export DISPLAY=":$display"
  unset XAUTHORITY
  set +e
  dbus-run-session -- "$@"
  exit $?
else
  exec dbus-run-session -- "$@"
fi
