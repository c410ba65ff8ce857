#!/usr/bin/env bash
# The SARIF logs of the check fixture (one file, the whole program, a clean
# program, the bugs the checks find) and of a program whose file names need
# percent-encoding are valid against the schema of the parts of SARIF 2.1.0
# the command writes.
# Usage: schema_test.sh CLI FIXTURE_FOLDER
set -euo pipefail
cli=$1 fixture=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$fixture"
"$cli" --format sarif main.bas > "$work/one.sarif" || [ $? -eq 4 ]
"$cli" --format sarif --follow-includes main.bas > "$work/whole.sarif" 2>/dev/null || [ $? -eq 3 ]
"$cli" --format sarif clean.bas > "$work/clean.sarif"
"$cli" --format sarif bugs.bas > "$work/bugs.sarif" || [ $? -eq 4 ]

mkdir -p "$work/odd name/lib 100%"
printf '\xef\xbb\xbf#Include "lib 100%%/w\xc3\xa9.inc"\nSub Go\n  x = 1\nEnd Sub\n' > "$work/odd name/main.bas"
printf 'Sub Help\n  y = 2\nEnd Sub\n' > "$work/odd name/lib 100%/wé.inc"
(cd "$work/odd name" && "$cli" --format sarif --follow-includes main.bas > "$work/odd.sarif") || [ $? -eq 4 ]
grep -q '"uri": "lib%20100%25/w%C3%A9.inc"' "$work/odd.sarif"
grep -q "\"uri\": \"file://${work// /%20}/odd%20name/\"" "$work/odd.sarif"

/usr/bin/python3 "$here/validate.py" "$here/sarif-2.1.0-subset.schema.json" "$work"/*.sarif
