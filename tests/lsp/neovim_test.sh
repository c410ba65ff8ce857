#!/usr/bin/env bash
# Runs a Neovim script ($2, neovim_test.lua when not given): Neovim headless
# as the client of the language server given as $1, on a copy of
# tests/lsp/program, with its own XDG folders.
set -euo pipefail
server=$1
script=${2:-neovim_test.lua}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/xdg"
cp "$here/program/main.bas" "$here/program/util.inc" "$work/program/"
export XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_HOME="$work/xdg/data" XDG_STATE_HOME="$work/xdg/state" XDG_CACHE_HOME="$work/xdg/cache"
export ZP_LSP=$server ZP_DIR="$work/program" ZP_RESULT="$work/result" ZP_HARNESS="$here/neovim_harness.lua"
timeout -k 5 120 nvim --headless --clean -i NONE -n -c "luafile $here/$script" </dev/null >"$work/nvim.log" 2>&1 || true
if [ "$(cat "$work/result" 2>/dev/null)" != ok ]; then
  echo "Neovim end-to-end test failed:" >&2
  cat "$work/result" "$work/nvim.log" >&2 2>/dev/null || true
  exit 1
fi
