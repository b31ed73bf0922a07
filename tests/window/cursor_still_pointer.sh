#!/usr/bin/env bash
# The real pointer and the drawn cursor under Alt+Return, in the real program
# on a 1024 x 768 screen, where the window (800 x 600, centred) and the full
# screen place a point at different window coordinates. The game starts at
# full screen under a pointer that stands away from the screen's middle and
# draws its cursor there from the start. Alt+Return leaves the pointer where it
# stands, read with no motion, and the cursor is drawn on it: into a window;
# back to full screen after a motion in the window; into a window again with
# the pointer beside the window's place. With relative mouse motion in full
# screen, where the pointer hides and the cursor goes its own way, the pointer
# comes back under the cursor when the window does.
#   cursor_still_pointer.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/game.bash" 1024x768
source "$here/lib/screens.bash"
source "$here/lib/play.bash"
source "$here/lib/cursor.bash"

# pointer_at: the real pointer's place, "x y", read without moving it.
pointer_at() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  echo "$X $Y"
}
# pointer_shown: where the game shows the pointer, as "x y" on the screen: its
# place carried into the drawing surface and limited to it, and back; that
# is, the pointer held inside the letterboxed picture.
pointer_shown() {
  awk -v at="$(pointer_at)" -v r="$(picture_rect)" 'BEGIN { split(at, a, " "); split(r, p, " "); x = a[1]; y = a[2]
    if (x < p[1]) x = p[1]; if (x > p[1] + p[3]) x = p[1] + p[3]
    if (y < p[2]) y = p[2]; if (y > p[2] + p[4]) y = p[2] + p[4]
    print x, y }'
}
# check_cursor WHEN: the cursor drawn within 3 pixels of where the pointer shows.
check_cursor() {
  local at seen
  at=$(pointer_shown)
  seen=$(steady_cursor_near $at) || die "$1: no cursor near the pointer at ($at)"
  within "$seen" $at 3 || die "$1: the cursor is drawn at ($seen), the pointer shows at ($at)"
  echo "$1: pointer at ($at), cursor drawn at ($seen)"
}
# check_pointer WHEN X Y: the real pointer is still at (X, Y).
check_pointer() {
  local at
  at=$(pointer_at)
  [ "$at" = "$2 $3" ] || die "$1: Alt+Return moved the pointer from ($2, $3) to ($at)"
  echo "$1: the pointer stayed at ($at)"
}

windowed() { xwininfo -root -tree | grep '"Kezmire"' | grep -qv ' 1024x768+0+0 '; }
full_screen() { xwininfo -root -tree | grep '"Kezmire"' | grep -q ' 1024x768+0+0 '; }
# toggle MODE: Alt+Return, then until the window is in MODE (windowed or
# full_screen), the renderer has seen it and the game has run on past the
# change (its handling of the new size ends after the renderer's line).
toggle() {
  local line=$([ "$1" = windowed ] && echo "Window(0)" || echo "Window(1)") seen
  seen=$(count "$line")
  xdotool key alt+Return
  wait_until 300 "$1" || die "Alt+Return never gave $1"
  wait_for "$line" $((seen + 1)) 300 || die "the renderer never saw the $1 window"
  wait_updates 10 || die "the game stopped after Alt+Return"
}

xdotool mousemove 700 500
"$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"
check_cursor "full screen"

toggle windowed
check_pointer "into a window" 700 500
check_cursor "window"

# SDL's own record of the pointer, renewed by this motion, is in the coordinates
# of the window's place; going full screen moves the window.
xdotool mousemove 650 450
wait_updates 10 || die "the game stopped"
toggle full_screen
check_pointer "back to full screen" 650 450
check_cursor "full screen again"

# Beside the window's place: the full screen's hold on the pointer must not
# drag it into the window as it shrinks.
xdotool mousemove 40 40
wait_updates 10 || die "the game stopped"
toggle windowed
check_pointer "into a window, the pointer beside it" 40 40
end_game

# The game remembers the window; it starts in one now, with relative motion
# in full screen.
sed -i 's/"relative_mouse" value="[^"]*"/"relative_mouse" value="1.0"/' "$HOME/.Kezmire/config.user.txt"
grep -q '"relative_mouse" value="1.0"' "$HOME/.Kezmire/config.user.txt" || die "no relative_mouse setting to change"
xdotool mousemove 700 500
: >"$log"
"$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading (relative motion)"
until_shows world_map 600 || die "the world map never showed (relative motion)"
windowed || die "the game did not start in a window"
check_cursor "relative motion, window"
toggle full_screen
check_pointer "relative motion, into full screen" 700 500
# The hidden pointer is left behind; it comes back where the cursor is drawn,
# which has kept its place in the picture.
toggle windowed
check_pointer "relative motion, back into a window" 700 500
check_cursor "relative motion, back in a window"
end_game
echo "cursor under a still pointer window test passed"
