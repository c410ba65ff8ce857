#!/usr/bin/env bash
# The README's example program is examples/blink.bas as it stands, and the
# command gives for that file the report that the README shows beside it.
# Usage: readme_example_test.sh README EXAMPLE COMMAND
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readme=$1 example=$(realpath "$2") command=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/readme_example.sh" program "$readme" >"$work/blink.bas"
"$here/readme_example.sh" report "$readme" >"$work/expected"
[ -s "$work/blink.bas" ] && [ -s "$work/expected" ] || { echo "FAIL: the README's example is empty" >&2; exit 1; }
if ! diff -u "$example" "$work/blink.bas"; then
  echo "FAIL: the README's program differs from $example (- file, + README)" >&2
  exit 1
fi
(cd "$(dirname "$example")" && "$command" "$(basename "$example")") >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "FAIL: the README's report differs from what $command prints for $example (- README, + command)" >&2
  exit 1
fi
echo "the README's example is $example, and its report is what the command prints"
