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
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >&2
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

# Node.js 20 or later with npm, for the VS Code extension (its packages come
# from the npm registry through package-lock.json). The machines bring it;
# Debian 12's own nodejs is older and comes without npm.
ensure_node() {
  local major
  major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
  if [ "$major" -lt 20 ] || ! command -v npm >/dev/null; then
    echo "The VS Code extension needs Node.js 20 or later with npm; found: $(node --version 2>/dev/null || echo no node)" >&2
    exit 1
  fi
}
