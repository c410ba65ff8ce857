#!/usr/bin/env bash
# The command line's conventions, as getopt_long has them, on either build:
# options before or after FILE, "--" ending them, unambiguous abbreviations,
# attached values, and messages that list every accepted value.
# Arguments: the command, and "windows" when it is the Windows build (run
# under Wine through wine_run.sh, which has no html format).
set -uo pipefail
program=$1
build=${2:-linux}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf 'Dim total\nSub Add(v)\n  total = total + v\nEnd Sub\nAdd 2\n' >prog.bas
cp prog.bas ./-dash.bas
run() {
  if [ "$build" = windows ]; then
    "$here/win32/wine_run.sh" "$program" "$@" 2>"$work/err" | tr -d '\r' >"$work/out"
    status=${PIPESTATUS[0]}
    # Under load Wine now and then ends a start with status 1 before the
    # program has said a word; such a start is made once more. Every case
    # here prints something, so a program's own failure still shows.
    if [ "$status" = 1 ] && [ ! -s "$work/err" ] && [ ! -s "$work/out" ]; then
      echo "note: Wine gave status 1 and no output for: $*; starting it again" >&2
      "$here/win32/wine_run.sh" "$program" "$@" 2>"$work/err" | tr -d '\r' >"$work/out"
      status=${PIPESTATUS[0]}
    fi
  else
    "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
  fi
  tr -d '\r' <"$work/err" >"$work/err.lf"
}

"$program" --version >/dev/null 2>&1 || [ "$build" = windows ] || { echo "cannot run $program"; exit 1; }
run prog.bas
cp out report
run --format json prog.bas
cp out json

failed=0
# expect STATUS WHAT ARGS...: WHAT is "report" or "json" (standard output
# equals that output), "file:NAME=report" (NAME holds the report as -o
# writes it), or "err:TEXT" (standard error holds TEXT).
expect() {
  local want=$1 what=$2
  shift 2
  rm -f written.txt
  run "$@"
  local ok=1
  [ "$status" = "$want" ] || ok=0
  case $what in
    report | json) cmp -s out "$what" || ok=0 ;;
    file:*) [ -f "${what#file:}" ] && [ -s "${what#file:}" ] || ok=0 ;;
    err:*) grep -qF -- "${what#err:}" err.lf || ok=0 ;;
  esac
  if [ "$ok" = 0 ]; then
    echo "FAIL: zarnetplus-cli $* -> status $status (wanted $want, $what)"
    sed 's/^/  stderr: /' err.lf | head -3
    failed=1
  fi
}

expect 0 json --format json prog.bas
expect 0 json prog.bas --format json
expect 0 json --format=json prog.bas
expect 0 json --form json prog.bas
expect 0 json --form=json prog.bas
expect 0 report -j4 prog.bas
expect 0 report prog.bas -j 2
expect 0 report -- -dash.bas
expect 0 file:written.txt -owritten.txt prog.bas
expect 0 file:written.txt --output written.txt prog.bas
expect 0 file:written.txt --output=written.txt prog.bas
expect 0 file:written.txt --out=written.txt prog.bas
expect 0 file:written.txt prog.bas -o written.txt
expect 1 "err:missing.txt" --keywords missing.txt prog.bas
expect 1 "err:missing.txt" --keywords=missing.txt prog.bas
expect 2 "err:unknown or ambiguous option" --keyword=missing.txt prog.bas
expect 0 report --no-keyword prog.bas
expect 0 json --format json --sev=undeclared=off prog.bas
expect 0 json prog.bas --severity unusedLocal=note --format json
expect 2 "err:--severity needs CODE=LEVEL" --severity prog.bas
expect 2 "err:unknown or ambiguous option '--fo'" --fo json prog.bas
expect 2 "err:unknown or ambiguous option '--nonsense'" --nonsense prog.bas
expect 2 "err:unknown option '-x'" -x prog.bas
expect 2 "err:-o needs a file name" prog.bas -o
expect 2 "err:-j needs a number of threads from 1 to 256" -j0 prog.bas
expect 2 "err:only one FILE can be analysed" prog.bas prog.bas
expect 2 "err:no FILE given" --format json
expect 2 "err:unknown option '-d'" -dash.bas
if [ "$build" = windows ]; then
  expect 2 "err:unknown format 'xml' (one of report|json|tags|check|sarif|dot|source)" --format xml prog.bas
  expect 2 "err:--format needs one of report|json|tags|check|sarif|dot|source" prog.bas --format
  run --help
  if grep -q 'html' out; then echo "FAIL: the Windows help names html"; failed=1; fi
else
  expect 2 "err:unknown format 'xml' (one of report|json|tags|check|sarif|html|dot|source)" --format xml prog.bas
  expect 2 "err:--format needs one of report|json|tags|check|sarif|html|dot|source" prog.bas --format
  run --help
  grep -q -- '--format html' out || { echo "FAIL: the help names no html"; failed=1; }
fi
exit "$failed"
