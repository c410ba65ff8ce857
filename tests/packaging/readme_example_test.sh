#!/usr/bin/env bash
# The README's example program, run through the command, gives the report
# that the README shows beside it.
# Usage: readme_example_test.sh README COMMAND
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readme=$1 command=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/readme_example.sh" program "$readme" >"$work/blink.bas"
"$here/readme_example.sh" report "$readme" >"$work/expected"
[ -s "$work/blink.bas" ] && [ -s "$work/expected" ] || { echo "FAIL: the README's example is empty" >&2; exit 1; }
(cd "$work" && "$command" blink.bas) >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "FAIL: the README's report differs from what $command prints for its program (- README, + command)" >&2
  exit 1
fi
echo "the README's example report is what the command prints"
