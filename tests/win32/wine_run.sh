#!/usr/bin/env bash
# Runs one Windows test program under Wine, in the prefix and on the display
# that run_under_wine.sh set up for this run.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ]; then
  echo "wine_run.sh: no Wine prefix; run the tests through tests/win32/run_under_wine.sh" >&2
  exit 1
fi
export WINEDEBUG=-all
# Wine's helper processes (services, the desktop) outlive the program and
# inherit its standard error; a file instead of the caller's pipe keeps ctest
# from waiting for them.
errors=$(mktemp)
status=0
timeout --kill-after=10 900 wine "$@" 2>"$errors" || status=$?
cat "$errors" >&2
rm -f "$errors"
exit "$status"
