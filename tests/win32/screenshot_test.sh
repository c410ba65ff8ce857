#!/usr/bin/env bash
# Screenshot under Xvfb: zarnetplus.exe shows the report of a source, and the
# report view's part of the screen is not blank (it holds more than one
# colour). The picture is kept beside the build for a look by eye.
# Usage: screenshot_test.sh DRIVER PROGRAM SOURCE PICTURE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
driver=$1 program=$2 source=$3 picture=$4

quit_program() { "$here/wine_run.sh" "$driver" "Z:$program" "Z:$source" --quit >/dev/null 2>&1 || true; }
trap quit_program EXIT

# The program keeps running with the driver's standard output, so that goes
# to a file: a pipe would stay open until the program ends.
"$here/wine_run.sh" "$driver" "Z:$program" "Z:$source" --show-report "Z:$source" >"$picture.area"
area=$(tr -d '\r' <"$picture.area" | tail -n 1)
if ! [[ $area =~ ^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$ ]]; then
  echo "screenshot_test: the report was not shown (got '$area')" >&2
  exit 1
fi
# The text is in the view before it is painted: look again for up to 15 s.
colours=0
for _ in $(seq 1 30); do
  import -window root "$picture"
  colours=$(convert "$picture" -crop "$area" +repage -format %k info:)
  [ "$colours" -gt 1 ] && break
  sleep 0.5
done
echo "report view at $area holds $colours colours"
if [ "$colours" -le 1 ]; then
  echo "screenshot_test: the report view is blank in $picture" >&2
  exit 1
fi
