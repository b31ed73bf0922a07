# Sourced after common.bash by the window tests that run a viewer tool in the
# background: stopping it on exit, showing its output when a check fails,
# waiting for its log lines and reading screenshot pixels.
viewer=
stop_viewer() { [ -n "$viewer" ] && kill -TERM "$viewer" 2>/dev/null && wait "$viewer"; viewer=; }
trap 'stop_viewer; stop_display; rm -rf "$work"' EXIT
show_logs() { for f in "$work"/view.out "$work"/view.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; }
die() { show_logs; fail "$@"; }

# await FILE REGEX: waits up to AWAIT_TRIES tenths of a second (two minutes
# unless set) for a line matching REGEX in FILE.
await() {
  for _ in $(seq 1 "${AWAIT_TRIES:-1200}"); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    nap 0.1
  done
  die "no line matching '$2' in $1"
}
# pixel PNG X Y: the red, green and blue of one pixel, 0-255.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# window_shot_until WINDOW PNG CHECK [SECONDS]: screenshots of WINDOW into PNG
# until CHECK PNG holds (true) or SECONDS (60 unless given) have passed
# (false; PNG keeps the last shot).
window_shot_until() {
  local deadline=$((SECONDS + ${4:-60}))
  while :; do
    import -window "$1" "$2" 2>/dev/null && "$3" "$2" && return 0
    ((SECONDS < deadline)) || return 1
    nap 0.1
  done
}
