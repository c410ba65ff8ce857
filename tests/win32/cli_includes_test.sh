#!/usr/bin/env bash
# zarnetplus-cli.exe and included files: a report never replaces a file that
# the analysis read, and an include outside the program's folder is not read.
# Argument: the program.
set -euo pipefail
run="$(dirname "$0")/wine_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/secret"
printf 'Sub Kept\r\nEnd Sub\r\n' >"$work/prog/inc.bas"
printf 'Sub Secret\r\nEnd Sub\r\n' >"$work/secret/key.inc"
printf '#include "inc.bas"\r\n#include "..\\secret\\key.inc"\r\nKept\r\n' >"$work/prog/main.bas"
cd "$work/prog"

status=0
"$run" "$1" --follow-includes -o inc.bas main.bas 2>"$work/err" || status=$?
[ "$status" = 2 ] || { echo "-o over an include: exit $status, not 2" >&2; exit 1; }
grep -q "OUT 'inc.bas' is the file being analysed" "$work/err" || { cat "$work/err" >&2; exit 1; }
[ "$(cat inc.bas)" = $'Sub Kept\r\nEnd Sub\r' ] || { echo "inc.bas was replaced" >&2; exit 1; }

status=0
"$run" "$1" --follow-includes main.bas >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 3 ] || { echo "an include outside: exit $status, not 3" >&2; exit 1; }
grep -q "outside the program's folder" "$work/err" || { cat "$work/err" >&2; exit 1; }
if grep -q Secret "$work/out"; then echo "the file outside was read" >&2; exit 1; fi

status=0
"$run" "$1" --follow-includes --include-root "$work/secret" main.bas >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || { echo "with the second root: exit $status"; cat "$work/err"; exit 1; } >&2
grep -q Secret "$work/out" || { echo "the second root's file was not read" >&2; exit 1; }
