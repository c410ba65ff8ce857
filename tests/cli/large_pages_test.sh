#!/usr/bin/env bash
# Large memory pages: where transparent huge pages are given on request, the
# command runs with glibc's allocator asking for them, its report the same;
# tunables of the user's own are left alone, and what the command starts
# (Graphviz) does not inherit the command's. Reads the environment of the
# running command while it waits on its standard input.
# Argument: the command.
set -uo pipefail
program=$1
grep -q '\[madvise\]' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || { echo "huge pages are not given on request here"; exit 77; }
work=$(mktemp -d)
writer=
cleanup() { [ -n "$writer" ] && exec {writer}>&-; kill "${pid:-}" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The environment the command runs with, given the value of GLIBC_TUNABLES
# to start it with ("-" for none); the command's report goes to $work/out.
environment_of_running_command() {
  rm -f "$work/in"
  mkfifo "$work/in"
  if [ "$1" = - ]; then
    env -u GLIBC_TUNABLES "$program" - <"$work/in" >"$work/out" 2>&1 &
  else
    GLIBC_TUNABLES=$1 "$program" - <"$work/in" >"$work/out" 2>&1 &
  fi
  pid=$!
  exec {writer}>"$work/in"
  local seen=
  for _ in $(seq 100); do
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$program")" ]; then
      tr '\0' '\n' <"/proc/$pid/environ" >"$work/environ" 2>/dev/null
      cat "/proc/$pid/comm" >"$work/comm" 2>/dev/null
      grep -q '^GLIBC_TUNABLES=glibc.malloc.hugetlb=1$' "$work/environ" && { seen=yes; break; }
      [ "$1" != - ] && { seen=yes; break; }
    fi
    sleep 0.05
  done
  printf 'Sub A\n  x = 1\nEnd Sub\n' >&"$writer"
  exec {writer}>&-
  writer=
  wait "$pid"
  status=$?
  pid=
  [ -n "$seen" ] || fail "the command with GLIBC_TUNABLES=$1 was not seen running"
}

environment_of_running_command -
grep -q '^GLIBC_TUNABLES=glibc.malloc.hugetlb=1$' "$work/environ" || fail "the command did not start again with large pages"
[ "$(cat "$work/comm")" = "$(basename "$(readlink -f "$program")" | cut -c1-15)" ] || fail "the process is known as $(cat "$work/comm")"
{ [ "$status" = 0 ] && grep -q '^Subroutines: 1$' "$work/out"; } || fail "no report after the new start (status $status): $(cat "$work/out")"
cp "$work/out" "$work/report_large"

environment_of_running_command glibc.malloc.tcache_count=0
grep -q '^GLIBC_TUNABLES=glibc.malloc.tcache_count=0$' "$work/environ" || fail "the user's tunables were changed: $(grep GLIBC "$work/environ")"
cmp -s "$work/out" "$work/report_large" || fail "the report differs with large pages"

# What the command runs inherits no tunable of its own.
mkdir "$work/bin"
printf '#!/bin/sh\nenv > "%s/child_environ"\nexit 1\n' "$work" >"$work/bin/dot"
chmod +x "$work/bin/dot"
printf 'Sub A\n  B\nEnd Sub\nSub B\nEnd Sub\n' >"$work/calls.bas"
env -u GLIBC_TUNABLES PATH="$work/bin:$PATH" "$program" --format html -o "$work/site" "$work/calls.bas" >/dev/null 2>&1
if [ -f "$work/child_environ" ]; then
  grep -q '^GLIBC_TUNABLES=' "$work/child_environ" && fail "Graphviz inherited GLIBC_TUNABLES"
else
  echo "note: the site did not start dot; the inheritance is not checked" >&2
fi
exit $((failures > 0))
