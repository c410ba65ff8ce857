#!/usr/bin/env bash
# Runs a Qt test program on a display of its own (an Xvfb server on a free
# display number) through the xcb platform; the server ends with the command.
# Exit status 77 (a skip) when Xvfb is not installed.
# Usage: run_under_xvfb.sh COMMAND...
set -euo pipefail
command -v Xvfb >/dev/null || { echo "run_under_xvfb.sh: Xvfb is not installed" >&2; exit 77; }

. "$(dirname "$0")/../private_display.sh"
display_file=$(mktemp)
xvfb_pid=
trap 'stop_private_display; rm -f "$display_file"' EXIT
trap 'exit 130' INT TERM
start_private_display "$display_file" run_under_xvfb.sh
QT_QPA_PLATFORM=xcb "$@"
