#!/usr/bin/env bash
# A manual page renders without warnings (groff and man), and, given its
# program, lists the same options as the program's --help and names the
# version that the program's --version shows.
# Usage: man_page_test.sh PAGE [PROGRAM VERSION]
set -euo pipefail
page=$1 program=${2:-} version=${3:-}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff ended with an error"
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l ended with an error"
[ -z "$warnings" ] || fail "man -l warns about $page: $warnings"

# The options of a --help text: the first word of each indented line that
# starts with a dash, and for --format also the format it names.
help_options() {
  sed -n 's/^ \{1,\}\(-[-A-Za-z0-9]*\)\( \([a-z]*\)\)\{0,1\}.*/\1 \3/p' |
    awk '{ print ($1 == "--format" ? $1 " " $2 : $1) }' | sort -u
}
# The options of a manual page: the tag line after each .TP in OPTIONS,
# with the font macros and escapes taken off.
page_options() {
  awk '/^\.SH / { in_options = ($2 == "OPTIONS") } in_options && tagged { print; tagged = 0 } in_options && /^\.TP/ { tagged = 1 }' "$page" |
    sed -e 's/^\.[A-Z]* //' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g' |
    awk '{ print ($1 == "--format" ? $1 " " $2 : $1) }' | sort -u
}

if [ -n "$program" ]; then
  from_help=$("$program" --help | help_options)
  from_page=$(page_options)
  [ -n "$from_help" ] || fail "no options found in the --help of $program"
  if [ "$from_help" != "$from_page" ]; then
    fail "the options of $(basename "$program") --help and of $(basename "$page") differ (< --help, > page):"
    diff <(echo "$from_help") <(echo "$from_page") >&2 || true
  fi
  shown=$("$program" --version)
  [ "$shown" = "$(basename "$program") $version" ] || fail "--version shows '$shown', not '$(basename "$program") $version'"
  grep -q "^\.TH .*\"Zarnet Plus $version\"" "$page" || fail "$(basename "$page") does not name version $version"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$page"): renders cleanly${program:+, options and version agree with $(basename "$program")}"
