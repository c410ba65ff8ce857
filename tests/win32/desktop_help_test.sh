#!/usr/bin/env bash
# zarnetplus.exe --help and --version print on the standard output they are
# given (a window program has no console of its own) and end at once.
# Arguments: the program and the version it must show.
set -euo pipefail
run="$(dirname "$0")/wine_run.sh"
help=$("$run" "$1" --help | tr -d '\r')
version=$("$run" "$1" --version | tr -d '\r')
[[ $help == "Usage: zarnetplus [FILE]"* ]] || { echo "no usage text: $help" >&2; exit 1; }
[[ $help == *"--version"* ]] || { echo "the help names no --version" >&2; exit 1; }
[ "$version" = "zarnetplus $2" ] || { echo "version: '$version'" >&2; exit 1; }
