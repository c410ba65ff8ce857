#!/usr/bin/env bash
# Runs the report-font test in this run's Wine prefix with its stand-in for
# "Courier New" removed, as on a fresh installation without that font, and
# puts the stand-in back afterwards.
# Usage: font_fallback_test.sh WIN32_LAYER_TESTS
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
key='HKCU\Software\Wine\Fonts\Replacements'
restore() { wine reg add "$key" /v 'Courier New' /d 'DejaVu Sans Mono' /f >/dev/null 2>&1 || true; }
trap restore EXIT
wine reg delete "$key" /v 'Courier New' /f >/dev/null 2>&1
ZP_NO_COURIER_NEW=1 "$here/wine_run.sh" "$1" --gtest_filter='control_font.*'
