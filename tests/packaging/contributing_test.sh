#!/usr/bin/env bash
# CONTRIBUTING.md names what is there: every path it shows (in code spans and
# in its layout block) exists in the source tree, every script it names is a
# program, every preset it builds is one of CMakePresets.json, and every
# test folder it names builds tests.
# Usage: contributing_test.sh PROJECT_ROOT
set -uo pipefail
root=$(realpath "$1")
guide=$root/CONTRIBUTING.md
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ -f "$guide" ] || { echo "FAIL: no $guide" >&2; exit 1; }

# The paths it shows: the words with a slash of its code spans, and the
# first word of each line of its layout block.
paths=$( { grep -o '`[^`]*`' "$guide" | tr -d '`' | tr ' ' '\n';
  awk '/^## Layout/ { layout = 1 } /^## / && !/Layout/ { layout = 0 } layout && /^    [a-z]/ { print $1 }' "$guide"; } |
  grep -E '^[A-Za-z.][A-Za-z0-9_./*-]*/[A-Za-z0-9_./*-]*$' | sort -u)
[ -n "$paths" ] || fail "no paths found in $guide"
for path in $paths; do
  path=${path%%\*}
  case $path in build/*) continue ;; esac
  compgen -G "$root/$path*" >/dev/null || fail "CONTRIBUTING.md names $path, which is not in the tree"
done
for script in $(grep -oE '(^|[ `])scripts/[a-z.]+' "$guide" | sed 's/^[ `]//' | sort -u); do
  [ -x "$root/$script" ] || [ "${script##*.}" = sh ] || fail "CONTRIBUTING.md names $script, which is no program"
done
for preset in $(grep -oE 'cmake --preset [a-z]+' "$guide" | awk '{ print $3 }' | sort -u); do
  grep -q "\"name\": \"$preset\"" "$root/CMakePresets.json" || fail "CONTRIBUTING.md builds the preset $preset, which CMakePresets.json lacks"
done
for program in $(grep -oE '`tests/[a-z_]+/`' "$guide" | tr -d '`' | sort -u); do
  [ -f "$root/$program/CMakeLists.txt" ] || fail "CONTRIBUTING.md names the test folder $program, which builds no tests"
done

[ "$failures" -eq 0 ] && echo "CONTRIBUTING.md names only what is there"
exit "$failures"
