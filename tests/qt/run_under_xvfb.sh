#!/usr/bin/env bash
# Runs a Qt test program on a display of its own: an Xvfb server on a free
# display number, through the xcb platform; the server ends with the command.
# Exit status 77 (a skip) when Xvfb is not installed.
# Usage: run_under_xvfb.sh COMMAND...
set -euo pipefail
command -v Xvfb >/dev/null || { echo "run_under_xvfb.sh: Xvfb is not installed" >&2; exit 77; }

display_file=$(mktemp)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run_under_xvfb.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display_number=$(head -n1 "$display_file")
[ -n "$display_number" ] || { echo "run_under_xvfb.sh: Xvfb gave no display" >&2; exit 1; }

DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb "$@"
