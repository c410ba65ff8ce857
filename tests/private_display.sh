# Sourced by the test scripts that need a display of their own:
# start_private_display FILE NAME starts an Xvfb server on a free display
# number (written to FILE once it accepts clients), exports DISPLAY and sets
# xvfb_pid; stop_private_display ends it. NAME is the caller's, for the messages.
start_private_display() {
  local file=$1 name=$2 number
  rm -f "$file"
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "$name: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  number=$(head -n1 "$file")
  [ -n "$number" ] || { echo "$name: Xvfb gave no display" >&2; exit 1; }
  export DISPLAY=":$number"
}

# Ends the server that start_private_display started, if any.
stop_private_display() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
