#!/usr/bin/env bash
# Input in a real window under Xvfb: the start-up window size, pointer motion
# scaled from the window to the drawing surface, buttons, keys and typed text
# as a game's listeners receive them, and the Alt+Return full-screen toggle
# with its stored setting.
set -u
[ -n "${TRACE:-}" ] && set -x
exe=$1
build=$2

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
# The keymap set below outlives its client because the server never resets.
own_display 1700x950 || exit 1

probe=$build/kezmire_inputprobe
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
export SDL_AUDIODRIVER=dummy
# In a sanitizer build: SDL 2.26 itself runs strlen past the end of its own
# buffer when it turns a non-ASCII key into text, which is not ours to mend.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strlen=0"

# A home folder whose store says "windowed", plus an optional user configuration.
make_home() {
  local home=$1 config=${2:-}
  mkdir -p "$home/.Kezmire"
  printf '10,fullscreen5,false,0.' >"$home/.Kezmire/pers3.dat"
  [ -n "$config" ] && printf '%s' "$config" >"$home/.Kezmire/config.user.txt"
  return 0
}

# Waits (ten minutes at most) until a file has a line matching the pattern.
has_line() { grep -qE "$2" "$1" 2>/dev/null; }
seen() { wait_until 600 has_line "$1" "$2"; }
await() {
  seen "$1" "$2" || fail "no line matching '$2' in $1"
}

# stop PID: SIGTERM ends the program.
stop() {
  local rc
  kill -TERM "$1"
  wait "$1"
  rc=$?
  signal_end $rc || return $rc
}

# --- the program itself: first run, windowed, on a 1700x950 display ----------
make_home "$work/first"
HOME=$work/first "$exe" >"$work/program.out" 2>"$work/program.err" &
program=$!
pids+=("$program")
window=$(find_window) || fail "no Kezmire window"
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$size" = "1600x900" ] || fail "window is $size, want 1600x900"
stop "$program" || fail "program exit status $?"
cmp -s "$work/first/.Kezmire/config.user.txt" "$(dirname "$exe")/game/properties/config.template.txt" ||
  fail "first run did not copy the configuration template"

# --- the probe: a 1280x720 window drawn into a 1600x900 buffer ---------------
# xdotool types a character that the keymap lacks by remapping a spare key for
# a moment, which races with the program reading the key; so put ä on the
# "<>" key of the keymap for good (the server runs with -noreset, so the
# keymap outlives this client).
xkbcomp "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || fail "cannot read the keymap"
sed -i 's/\[ *less, *greater, *bar, *brokenbar *\]/[ adiaeresis, Adiaeresis, bar, brokenbar ]/' "$work/keymap.xkb"
xkbcomp "$work/keymap.xkb" "$DISPLAY" 2>/dev/null || fail "cannot load the keymap"
make_home "$work/probe" '<config>
  <setting name="screen_width" value="1280"/>
  <setting name="screen_height" value="720"/>
  <setting name="use_fbo" value="1"/>
  <setting name="fbo_width" value="1600"/>
  <setting name="fbo_height" value="900"/>
</config>'
out=$work/probe.out
HOME=$work/probe "$probe" >"$out" 2>"$work/probe.err" &
probe_pid=$!
pids+=("$probe_pid")
await "$out" '^ready'
read -r _ ww wh sw sh <<<"$(grep '^ready' "$out")"
[ "$ww $wh $sw $sh" = "1280 720 1600 900" ] || fail "window $ww x $wh, surface $sw x $sh"
window=$(find_window) || fail "no window of the input probe"

# Leaving and entering the window; then motion: window (640, 360) is surface
# (800, 450).
xdotool mousemove 0 0
await "$out" '^leave$'
xdotool mousemove --window "$window" 640 360
await "$out" '^move 800 450$'
sed -n '/^leave$/,$p' "$out" | grep -A1 -x 'enter' | grep -qx 'move 800 450' || fail "no enter before the move"
xdotool mousemove --window "$window" 1279 719
await "$out" '^move 1598.75 898.75$'
xdotool mousemove --window "$window" 640 360
await "$out" '^move 800 450$'

# Buttons: left, right, a double click, and an extra button.
xdotool click 1
await "$out" '^up 0$'
grep -q '^down 0 1 at 800 450$' "$out" || fail "left press"
xdotool click 3
await "$out" '^up 2$'
xdotool click --repeat 2 --delay 80 1
await "$out" '^down 0 2 at 800 450$'
xdotool click 8
await "$out" '^up 255$'
grep -q '^down 255 1 ' "$out" || fail "extra button press"

# Keys: special keys go down and up with their codes; letters come as
# characters from typed text, one key-down each.
xdotool key Escape F1 BackSpace
await "$out" '^key-up 0 -256 0$'
for line in 'key-down 0 -250 0' 'key-up 0 -250 0' 'key-down 0 -241 0' 'key-down 0 -256 0'; do
  grep -qx "$line" "$out" || fail "missing '$line'"
done
xdotool type 'aZ'
await "$out" '^key-down 90 -1 0$'
grep -qx 'key-down 97 -1 0' "$out" || fail "typed a"
xdotool type 'ä'
await "$out" '^key-down 228 -1 0$'

# Alt+Shift+Return is a plain key; Alt+Return switches to full screen and
# stores it. A key asks for a toggle, which the end of the next frame makes:
# once two frames have followed Alt+Shift+Return, a toggle it had asked for
# would have been made and stored, and Alt+Return would switch back and store
# "false".
xdotool key alt+shift+Return
await "$out" '^key-down 0 -254 3$'
drawn_after() { [ "$(sed -n "/^$1\$/,\$p" "$out" | grep -c '^drawn$')" -ge 2 ]; }
wait_until 300 drawn_after 'key-down 0 -254 3' || fail "no frames drawn after Alt+Shift+Return"
xdotool key alt+Return
await "$out" '^key-down 0 -254 1$'
await "$out" '^fullscreen 1$'
stop "$probe_pid" || fail "probe exit status $?"
grep -q '10,fullscreen4,true' "$work/probe/.Kezmire/pers3.dat" ||
  fail "full screen not stored: $(cat "$work/probe/.Kezmire/pers3.dat")"
echo "input window test passed"
