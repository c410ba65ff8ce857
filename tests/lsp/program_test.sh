#!/usr/bin/env bash
# zarnetplus-lsp as a program: its options and exit statuses, and one whole
# session over a pipe, with malformed messages among the good ones.
set -uo pipefail
server=$1
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }

"$server" --help | grep -q '^Usage: zarnetplus-lsp' || fail "--help prints the usage"
"$server" --version | grep -q '^zarnetplus-lsp [0-9]' || fail "--version prints the version"
"$server" --bogus 2>/dev/null; [ $? -eq 2 ] || fail "an unknown option exits with 2"
grep -q 'unknown option --bogus' <<<"$("$server" --bogus 2>&1 >/dev/null)" || fail "an unknown option is named on stderr"
timeout 20 "$server" </dev/null; [ $? -eq 1 ] || fail "input ending without shutdown exits with 1"

out=$( {
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  printf 'Content-Length: -4\r\n\r\n'
  frame '{"jsonrpc":"2.0","id":2,"method":"textDocument/didOpen","params":'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///p.bas","languageId":"zarnetplus","version":1,"text":"Sub S(a)\nEnd Sub\nS 1\n"}}}'
  frame '{"jsonrpc":"2.0","id":3,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///p.bas"},"position":{"line":2,"character":0}}}'
  frame '{"jsonrpc":"2.0","id":4,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} | timeout 30 "$server" | tr -d '\r')
status=$?
[ $status -eq 0 ] || fail "shutdown and exit end the session with 0 (got $status)"
grep -q '"id":1,"jsonrpc":"2.0","result":{"capabilities"' <<<"$out" || fail "initialize answered"
[ "$(grep -o '"code":-32700' <<<"$out" | wc -l)" -eq 2 ] || fail "the bad length and the cut message answered with parse errors"
grep -q '"id":3,"jsonrpc":"2.0","result":{"range":{"end":{"character":5,"line":0},"start":{"character":4,"line":0}},"uri":"file:///p.bas"}' <<<"$out" ||
  fail "definition answered"
grep -q '"id":4,"jsonrpc":"2.0","result":null' <<<"$out" || fail "shutdown answered"
[ $failed -eq 0 ] || { echo "$out" >&2; exit 1; }
