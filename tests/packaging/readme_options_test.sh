#!/usr/bin/env bash
# Every option the README shows for the three programs is one their --help
# names: in code spans that start with a program's name, that program's
# help; in code spans that are an option alone (`--force`), any of them.
# Usage: readme_options_test.sh README ZARNETPLUS ZARNETPLUS-CLI ZARNETPLUS-LSP
set -uo pipefail
readme=$1
declare -A help
help[zarnetplus]=$("$2" --help 2>&1)
help[zarnetplus-cli]=$("$3" --help 2>&1)
help[zarnetplus-lsp]=$("$4" --help 2>&1)
every_help="${help[zarnetplus]}${help[zarnetplus-cli]}${help[zarnetplus-lsp]}"

failures=0 checked=0
# The README's code spans, one a line (fenced blocks left out).
spans=$(awk '/^```/ { fenced = !fenced; next } !fenced' "$readme" | grep -o '`[^`]*`' | tr -d '`')
while IFS= read -r span; do
  first=${span%% *}
  case $first in
    zarnetplus | zarnetplus-cli | zarnetplus-lsp) text=${help[$first]} whose=$first ;;
    --*) text=$every_help whose="any of the programs" ;;
    *) continue ;;
  esac
  for option in $(grep -oE '(^| )--?[a-zA-Z][a-zA-Z-]*' <<<"$span" | tr -d ' '); do
    checked=$((checked + 1))
    if ! grep -qE -- "(^|[ ,[])${option}([ =,]|$)" <<<"$text"; then
      echo "FAIL: the README's \`$span\` names $option, which the help of $whose does not" >&2
      failures=$((failures + 1))
    fi
  done
done <<<"$spans"
[ "$checked" -gt 0 ] || { echo "FAIL: no option found in the README's code spans" >&2; exit 1; }
exit "$failures"
