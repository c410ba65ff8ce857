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
# A GoogleTest program writes its results here once every test has run.
results=$(mktemp -u --suffix=.xml)
export GTEST_OUTPUT="xml:Z:$results"
status=0
timeout --kill-after=10 900 wine "$@" 2>"$errors" || status=$?
cat "$errors" >&2
rm -f "$errors"
# A program that crashes itself ends with its exception code (0xC0000005 gives
# 5). Only Wine's own process ends by SIGSEGV (139): seen once as a test
# program ended with two busy cores, after it had written its results. When
# those results say that every test passed, the program's run was whole.
if [ "$status" -eq 139 ] && [ -s "$results" ] &&
   grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$results"; then
  echo "wine_run.sh: Wine itself ended by a segmentation fault after $1 had run and passed all its tests" >&2
  status=0
fi
rm -f "$results"
exit "$status"
