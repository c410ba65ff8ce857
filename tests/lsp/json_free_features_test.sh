#!/bin/sh
# The language server's features take typed requests and give typed answers:
# none of their sources may reach the JSON library, even through a header.
# Usage: json_free_features_test.sh COMPILER SOURCE_DIR FILE...
compiler=$1
source_dir=$2
shift 2
status=0
for file in "$@"; do
    if ! headers=$("$compiler" -std=c++20 -I"$source_dir" -M "$source_dir/$file"); then
        echo "$file: its headers cannot be listed" >&2
        status=1
    elif printf '%s\n' "$headers" | grep -q nlohmann; then
        echo "$file reaches the JSON library" >&2
        status=1
    fi
done
exit $status
