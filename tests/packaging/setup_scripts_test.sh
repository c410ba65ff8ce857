#!/usr/bin/env bash
# scripts/setup.sh and scripts/run against stand-ins for dpkg-query, apt-get,
# cmake, node and the command: which packages count as present, that apt
# waits for the lock, that Debian's Node.js is installed only when no node or
# npm command is found, and that scripts/run builds the command alone and
# shows examples/blink.bas.
# Usage: setup_scripts_test.sh PROJECT_ROOT
set -euo pipefail
source_root=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A project of the scripts alone, its command a stand-in that names its file.
project=$work/project bin=$work/bin
mkdir -p "$project/scripts" "$project/examples" "$project/build/dev/cli" "$bin"
cp "$source_root/scripts/setup.sh" "$source_root/scripts/run" "$project/scripts/"
cp "$source_root/examples/blink.bas" "$project/examples/"
touch "$project/build/dev/build.ninja"
printf '#!/bin/sh\necho "report of $1"\n' >"$project/build/dev/cli/zarnetplus-cli"

# Only the tools the scripts need are on PATH, so that a missing node is missing.
for tool in bash dirname nproc cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# dpkg-query answers from $work/status (lines "PACKAGE ABBREV"); each other
# stand-in logs its arguments.
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
package=${@: -1}
while read -r name abbrev; do [ "$name" = "$package" ] && { printf '%s ' "$abbrev"; exit 0; }; done <"$STATUS"
echo "dpkg-query: no packages found matching $package" >&2
exit 1
STUB
for tool in apt-get cmake; do printf '#!/bin/bash\necho "%s $*" >>"$LOG"\n' "$tool" >"$bin/$tool"; done
printf '#!/bin/bash\necho 0\n' >"$bin/id"
chmod +x "$bin"/* "$project/build/dev/cli/zarnetplus-cli"
export STATUS=$work/status LOG=$work/log

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
in_setup() { : >"$LOG"; PATH=$bin bash -c "source '$project/scripts/setup.sh'; $1" >"$work/out" 2>&1; }

# Installed, waiting for triggers, awaiting triggers: present. Not installed,
# config files only, half installed, half configured, unpacked: missing.
while read -r package abbrev expected; do
  echo "$package $abbrev" >"$STATUS"
  in_setup "package_groups[one]=$package; ensure_packages one" || fail "ensure_packages $package ($abbrev) failed"
  if [ "$expected" = present ]; then
    [ ! -s "$LOG" ] || fail "$package with status '$abbrev' was taken for missing: $(cat "$LOG")"
  else
    grep -q "install -y -qq $package" "$LOG" || fail "$package with status '$abbrev' was not installed"
  fi
done <<'CASES'
alpha ii present
bravo it present
charlie iW present
delta un missing
echo rc missing
foxtrot iH missing
golf iF missing
hotel iU missing
CASES
echo -n >"$STATUS"
in_setup "package_groups[one]=nowhere; ensure_packages one"
grep -q 'install -y -qq nowhere' "$LOG" || fail "a package dpkg does not know was not installed"
[ "$(grep -c 'DPkg::Lock::Timeout=600' "$LOG")" -eq 2 ] || fail "apt-get does not wait for the lock: $(cat "$LOG")"

# Debian's nodejs and npm only when a command is missing; an old node is refused.
node_stub() { printf '#!/bin/bash\necho %s\n' "$1" >"$bin/node" && chmod +x "$bin/node"; }
printf '#!/bin/bash\n' >"$bin/npm" && chmod +x "$bin/npm"
node_stub 18
in_setup ensure_node || fail "Node.js 18 with npm was refused: $(cat "$work/out")"
[ ! -s "$LOG" ] || fail "packages were installed beside a node and npm: $(cat "$LOG")"
node_stub 16
! in_setup ensure_node || fail "Node.js 16 was taken"
grep -q 'Node.js 18 or later' "$work/out" || fail "the refusal of Node.js 16 does not say what is needed"
rm "$bin/npm"
node_stub 20
in_setup ensure_node
grep -q 'install -y -qq nodejs npm' "$LOG" || fail "no npm command, and Debian's were not installed: $(cat "$LOG")"
rm "$bin/node"
in_setup ensure_node || true
grep -q 'install -y -qq nodejs npm' "$LOG" || fail "no node command, and Debian's were not installed"

# scripts/run builds the command's target only, then shows the README's example.
printf '%s ii\n' cmake ninja-build g++ pkg-config libicu-dev libpcre2-dev googletest libgtest-dev libbenchmark-dev \
  nlohmann-json3-dev qt6-base-dev xvfb xauth x11-apps imagemagick fonts-dejavu-core >"$STATUS"
: >"$LOG"
PATH=$bin "$project/scripts/run" >"$work/out" 2>&1 || fail "scripts/run failed: $(cat "$work/out")"
grep -q -- '--build .* --target zarnetplus-cli$' "$LOG" || fail "scripts/run does not build the command alone: $(cat "$LOG")"
grep -qx "report of $project/examples/blink.bas" "$work/out" || fail "scripts/run does not show examples/blink.bas: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "setup.sh and scripts/run hold"
exit "$failures"
