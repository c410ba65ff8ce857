#!/usr/bin/env bash
# Runs a command (normally ctest over build/windows) with a display and a Wine
# prefix of its own: a fresh prefix made once per run beside the build, an
# Xvfb server on a free display; both are ended when the command ends.
# Usage: run_under_wine.sh BUILD_DIR COMMAND...
set -euo pipefail
build_dir=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8

. "$(dirname "$0")/../private_display.sh"
xvfb_pid=
keeper_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$keeper_pid" ]; then
    exec 8>&-
    kill "$keeper_pid" 2>/dev/null || true
    wait "$keeper_pid" 2>/dev/null || true
  fi
  rm -f "$build_dir/wine-keeper.fifo"
  stop_private_display
  rm -f "$build_dir/xvfb.display"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_private_display "$build_dir/xvfb.display" run_under_wine.sh

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
chown "$(id -u):$(id -g)" "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
# A crashing program ends at once instead of waiting in the debugger.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
# The prefix has no "Courier New"; the packaged monospaced font stands in.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'DejaVu Sans Mono' /f >/dev/null 2>&1
wineserver -w

# One Windows process that lives for the whole run keeps Wine's services and
# desktop up, so test programs neither restart them nor race their shutdown.
# Its standard input is a FIFO that this script holds open until the end.
rm -f "$build_dir/wine-keeper.fifo"
mkfifo "$build_dir/wine-keeper.fifo"
wine cmd.exe <"$build_dir/wine-keeper.fifo" >/dev/null 2>&1 &
keeper_pid=$!
exec 8>"$build_dir/wine-keeper.fifo"
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

"$@"
