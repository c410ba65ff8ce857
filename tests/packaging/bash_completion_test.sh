#!/usr/bin/env bash
# The bash completion of zarnetplus-cli, loaded over Debian's bash-completion,
# completes options, the values of --format and --severity, file names, and
# folders alone for -R.
# Usage: bash_completion_test.sh COMPLETION COMMAND
set -uo pipefail
completion=$(realpath "$1") command=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/games"
ln -s "$command" "$work/bin/zarnetplus-cli"
touch "$work/files/blink.bas" "$work/files/blank.txt"

# Completes the words given (the last one the word under the cursor) and
# prints the candidates, one a line, sorted.
complete_words() {
  (cd "$work/files" && PATH="$work/bin:$PATH" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _zarnetplus_cli zarnetplus-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@")
}

failures=0
expect() {
  local wanted=$1
  shift
  local got
  got=$(complete_words "$@" | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: completing '$*' gave '$got', not '$wanted'" >&2
    failures=$((failures + 1))
  fi
}

expect "--follow-includes --force --format" zarnetplus-cli --fo
expect "--help" zarnetplus-cli --he
expect "check dot html json report sarif source tags" zarnetplus-cli --format ""
expect "argumentCount= constAssigned= duplicateProcedure= globalLoopVariable= includeCase= missingInclude= missingLabel= notAProcedure= undeclared= unusedLocal=" zarnetplus-cli --severity ""
expect "unusedLocal=" zarnetplus-cli --severity unu
# bash hands "=" over as a word of its own.
expect "error note off warning" zarnetplus-cli --severity unusedLocal = ""
expect "off" zarnetplus-cli --severity undeclared = o
expect "tags" zarnetplus-cli --format t
expect "blank.txt blink.bas games" zarnetplus-cli -o ""
expect "blink.bas" zarnetplus-cli --format json bli
expect "--keyword-case --keywords" zarnetplus-cli --key
expect "--no-keyword-files" zarnetplus-cli --no
expect "blank.txt blink.bas games" zarnetplus-cli --keywords ""
expect "games" zarnetplus-cli --format tags -R ""
[ "$failures" -eq 0 ] || exit 1
echo "completion of options, formats, severities and file names works"
