#!/usr/bin/env bash
# The drawn cursor under a pointer that has not moved, in the real program on
# a 1024 x 768 screen: the game starts at full screen under a pointer that
# stands away from the screen's middle and draws its cursor there from the
# start; Alt+Return makes it a window (which may carry the pointer along) and
# the cursor is drawn where the pointer then is, all with no motion.
#   cursor_still_pointer.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/game.bash" 1024x768
source "$here/lib/screens.bash"
source "$here/lib/play.bash"
source "$here/lib/cursor.bash"

# pointer_shown: where the game shows the pointer, as "x y" on the screen: its
# place carried into the drawing surface and limited to it, and back; that
# is, the pointer held inside the letterboxed picture.
pointer_shown() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  awk -v x="$X" -v y="$Y" -v r="$(picture_rect)" 'BEGIN { split(r, p, " ")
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

# Away from the middle, where the first window (800 x 600, centred) and the
# full screen place a point at different window coordinates.
xdotool mousemove 700 500
"$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"
check_cursor "full screen"

xdotool key alt+Return
windowed() { xwininfo -root -tree | grep '"Kezmire"' | grep -qv ' 1024x768+0+0 '; }
for _ in $(seq 1 600); do
  windowed && break
  nap 0.2
done
windowed || die "no window after Alt+Return"
wait_for "Window(0)" 1 60 || die "the renderer never saw the window"
check_cursor "window"
end_game
echo "cursor under a still pointer window test passed"
