#!/usr/bin/env bash
# The editors' set-up that the language server's guide shows claims the files
# of the dialect in both letter cases: the Neovim snippet, run in headless
# Neovim, gives .bas, .BAS, .inc and .INC files the file type zarnetplus (and
# starts the server for them); the Emacs example's auto-mode-alist pattern
# matches those names and no other.
# Usage: editor_setup_test.sh GUIDE SERVER
set -euo pipefail
guide=$(realpath "$1") server=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The fenced block of LANGUAGE that follows the guide's line starting with HEADING.
snippet() {
  awk -v heading="$1" -v fence="\`\`\`$2" '
    index($0, heading) == 1 { after = 1; next }
    after && $0 == fence { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }' "$guide"
}

claimed="game.bas GAME.BAS lib.inc LIB.INC"
unclaimed="notes.txt game.basic lib.incx game.Bas.txt"
mkdir -p "$work/program" "$work/bin" "$work/xdg"
for name in $claimed $unclaimed; do echo "Dim x" >"$work/program/$name"; done

snippet '**Neovim**' lua >"$work/init.lua"
[ -s "$work/init.lua" ] || fail "no Neovim snippet in $guide"
ln -s "$server" "$work/bin/zarnetplus-lsp"
cat >"$work/probe.lua" <<'LUA'
local out = io.open(os.getenv('ZP_RESULT'), 'w')
for name in os.getenv('ZP_NAMES'):gmatch('%S+') do
  vim.cmd('edit ' .. os.getenv('ZP_DIR') .. '/' .. name)
  local attached = vim.wait(10000, function() return #vim.lsp.get_active_clients({ bufnr = 0 }) > 0 end, 50)
  out:write(name .. ' ' .. (vim.bo.filetype == '' and '-' or vim.bo.filetype) .. ' ' .. tostring(attached) .. '\n')
end
out:close()
for _, client in ipairs(vim.lsp.get_active_clients()) do client.stop() end
vim.wait(5000, function() return #vim.lsp.get_active_clients() == 0 end, 50)
vim.cmd('qall!')
LUA
(cd "$work/program" &&
  PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_HOME="$work/xdg/data" XDG_STATE_HOME="$work/xdg/state" \
    XDG_CACHE_HOME="$work/xdg/cache" ZP_RESULT="$work/result" ZP_DIR="$work/program" ZP_NAMES="$claimed notes.txt" \
    timeout -k 5 120 nvim --headless --clean -i NONE -n -c "luafile $work/init.lua" -c "luafile $work/probe.lua" \
    </dev/null >"$work/nvim.log" 2>&1) || true
for name in $claimed; do
  grep -qx "$name zarnetplus true" "$work/result" 2>/dev/null ||
    fail "Neovim with the guide's snippet does not open $name as zarnetplus with the server: $(grep "^$name " "$work/result" 2>/dev/null || cat "$work/nvim.log")"
done
grep -q '^notes.txt zarnetplus' "$work/result" && fail "Neovim with the guide's snippet takes notes.txt for the dialect"

# Emacs: the string of the auto-mode-alist entry, its regexp turned into an
# extended regular expression (\\( \\| \\) \\. \\' are ( | ) \. $).
elisp=$(snippet '**Emacs**' elisp | sed -n "s/.*auto-mode-alist '(\"\\(.*\\)\" \\. zarnetplus-mode)).*/\\1/p")
[ -n "$elisp" ] || fail "no auto-mode-alist entry in the guide's Emacs example"
pattern=$(sed -e 's/\\\\(/(/g' -e 's/\\\\)/)/g' -e 's/\\\\|/|/g' -e 's/\\\\\./\\./g' -e "s/\\\\\\\\'/\$/" <<<"$elisp")
for name in $claimed; do grep -qE -- "$pattern" <<<"$name" || fail "the Emacs example ($elisp) does not claim $name"; done
for name in $unclaimed; do ! grep -qE -- "$pattern" <<<"$name" || fail "the Emacs example ($elisp) claims $name"; done

[ "$failures" -eq 0 ] && echo "the guide's Neovim and Emacs set-up claim $claimed"
exit "$failures"
