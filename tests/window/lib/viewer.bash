# Sourced after common.bash by the window tests that run a viewer tool in the
# background: stopping it on exit, showing its output when a check fails,
# waiting for its log lines and reading screenshot pixels.
viewer=
# stop_viewer: ends the viewer, if one runs, and waits for it; true when it
# ended as a program may end after SIGTERM (see signal_end), or had ended
# with status 0 before.
stop_viewer() {
  local rc=0
  if [ -n "$viewer" ]; then
    kill -TERM "$viewer" 2>/dev/null
    wait "$viewer"
    rc=$?
  fi
  viewer=
  signal_end $rc
}
trap 'stop_viewer; stop_display; rm -rf "$work"' EXIT
show_logs() { for f in "$work"/view.out "$work"/view.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; }
die() { show_logs; fail "$@"; }

# start_viewer COMMAND...: COMMAND in the background as $viewer, its standard
# output in $work/view.out and its error in view.err, both emptied first (a
# wait for a line must not find one of the run before).
start_viewer() {
  : >"$work/view.out"
  : >"$work/view.err"
  "$@" >"$work/view.out" 2>"$work/view.err" &
  viewer=$!
}
# viewer_ended: waits for the viewer, a tool that ends on its own once its
# picture is written; true when it ended with status 0. After ten minutes
# it is stopped, and false.
viewer_ended() {
  local deadline=$((SECONDS + 600)) rc
  while kill -0 "$viewer" 2>/dev/null; do
    ((SECONDS < deadline)) || { kill -KILL "$viewer"; break; }
    nap 0.1
  done
  wait "$viewer"
  rc=$?
  viewer=
  ((rc == 0))
}
# run_viewer COMMAND...: COMMAND, a tool that ends once its picture is
# written, run to its end, its output in $work/view.out and view.err; fails
# unless it ends with status 0. The time limit only stops a hang: a busy
# machine can take minutes.
run_viewer() {
  timeout 900 "$@" >"$work/view.out" 2>"$work/view.err" || die "$(basename "$1") ended with status $?"
}

# await FILE REGEX: waits (ten minutes at most) for a line matching REGEX in
# FILE.
await() {
  local deadline=$((SECONDS + 600))
  until grep -qE "$2" "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || die "no line matching '$2' in $1"
    nap 0.1
  done
}
# pixel IMAGE X Y: the red, green and blue of one pixel, 0-255. The window
# tests poll screenshots several times a second, and ImageMagick takes a
# tenth of a second of processor time to start, so a screenshot written as a
# binary PPM of 8-bit values (what `import` writes for a .ppm name; its header
# three lines: "P6", "W H", "255") is read in place with od.
pixel() {
  local magic size max w h
  if [[ $1 == *.ppm ]] && { read -r magic && read -r size && read -r max; } <"$1" &&
    [ "$magic" = P6 ] && [ "$max" = 255 ]; then
    read -r w h <<<"$size"
    ((0 <= $2 && $2 < w && 0 <= $3 && $3 < h)) || { echo "pixel ($2, $3) outside $1 ($w x $h)" >&2; return 1; }
    od -An -tu1 -j $((${#magic} + ${#size} + ${#max} + 3 + ($3 * w + $2) * 3)) -N3 "$1" | awk '{ print $1, $2, $3 }'
    return
  fi
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# window_shot_until WINDOW PNG CHECK [SECONDS]: screenshots of WINDOW into PNG
# until CHECK PNG holds (true) or SECONDS (300 unless given) have passed
# (false; PNG keeps the last shot).
window_shot_until() {
  local deadline=$((SECONDS + ${4:-300}))
  while :; do
    import -window "$1" "$2" 2>/dev/null && "$3" "$2" && return 0
    ((SECONDS < deadline)) || return 1
    nap 0.1
  done
}
