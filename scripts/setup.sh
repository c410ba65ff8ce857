# Shared set-up of scripts/run and scripts/test: installs the Debian packages
# the project needs (as root), or prints the command that would.
# Source it; then call `ensure_packages GROUP...`.

set -euo pipefail

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

declare -A package_groups=(
  [build]="cmake ninja-build g++ pkg-config libicu-dev libpcre2-dev googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev"
  [desktop]="qt6-base-dev xvfb xauth x11-apps imagemagick fonts-dejavu-core"
  [windows]="g++-mingw-w64-x86-64 wine wine64"
  [fuzz]="clang libclang-rt-14-dev"
  [compare]="hyperfine universal-ctags time jq"
  [packaging]="dpkg-dev lintian groff man-db bash-completion zip unzip file gzip"
  [tags]="universal-ctags vim"
  [editor]="neovim"
  [sarif]="python3-jsonschema python3-rfc3987"
  [html]="graphviz tidy chromium chromium-driver python3-selenium fonts-dejavu-core"
)

ensure_packages() {
  local wanted=() missing=() group package
  for group in "$@"; do
    for package in ${package_groups[$group]}; do wanted+=("$package"); done
  done
  for package in "${wanted[@]}"; do
    package_is_present "$package" || missing+=("$package")
  done
  install_packages "${missing[@]}"
}

# A package counts as present when dpkg has unpacked it for good: its status
# is installed (i), only waiting for triggers (t) or awaiting another
# package's triggers (W).
package_is_present() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) || return 1
  [[ ${status:1:1} == [itW] ]]
}

# Installs the packages named (as root), or prints the command that would;
# waits up to ten minutes for another apt or dpkg that holds the lock.
install_packages() {
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: $*" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $*" >&2
    exit 1
  fi
  echo "Installing $*" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@" >&2
}

# Configures (once) and builds one preset of CMakePresets.json: all of it,
# or only the targets named after the preset.
build_preset() {
  local preset=$1
  shift
  if [ ! -f "$project_root/build/$preset/build.ninja" ]; then
    cmake --preset "$preset" -S "$project_root" >/dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$project_root/build/$preset" -j "$jobs" --target "$@"
  else
    cmake --build "$project_root/build/$preset" -j "$jobs"
  fi
}

# Node.js 18 or later with npm, for the VS Code extension (its packages come
# from the npm registry through package-lock.json). Debian's nodejs and npm
# are installed only when there is no node or no npm command at all: a Node.js
# from elsewhere conflicts with Debian's npm.
ensure_node() {
  local major
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    install_packages nodejs npm
  fi
  major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
  if [ "$major" -lt 18 ]; then
    echo "the VS Code extension needs Node.js 18 or later with npm; found: $(node --version 2>/dev/null || echo no node)" >&2
    exit 1
  fi
}
