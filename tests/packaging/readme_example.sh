#!/usr/bin/env bash
# Prints a part of the README's example: the program or its report, the
# lines of the fenced block between "<!-- example PART -->" and
# "<!-- end of example PART -->".
# Usage: readme_example.sh program|report README
set -euo pipefail
part=$1 readme=$2
awk -v start="<!-- example $part -->" -v stop="<!-- end of example $part -->" '
  $0 == start { inside = 1; next }
  $0 == stop { inside = 0; found = 1; next }
  inside && /^```/ { fenced = !fenced; next }
  inside && fenced { print }
  END { exit found ? 0 : 1 }' "$readme" || { echo "readme_example.sh: no example $part in $readme" >&2; exit 1; }
