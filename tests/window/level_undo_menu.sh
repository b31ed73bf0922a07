#!/usr/bin/env bash
# An undo in the real program under Xvfb, full screen on a 1280 x 720 screen
# unless KEZMIRE_SCREEN names another size (points and pixels are named in the
# coordinates of a 1280 x 720 picture wherever the game shows it), with the
# mouse (xdotool): "kezmire Foothold" from a copy of the game data in which
# every kept move releases a time bug.
#   - the Menu button, found by its face at the bottom right, and a builder
#     carried onto the tower by the first move of the level's scripted
#     solution ("keeping undo point");
#   - the time bug it releases, found by its white fizz in a screenshot
#     taken while the game is held stopped, clicked there: "--- undo ---";
#   - once the flash is over, the Menu button is drawn where it was, and a
#     click on it brings the game menu in (its bands and its green column).
#   level_undo_menu.sh <kezmire> <build folder>
# SHOTS=<folder> keeps screenshots of the level before the move, of each try
# at the bug, after the undo and with the game menu there.
set -u
exe=$1
build=$2
screen=${KEZMIRE_SCREEN:-1280x720}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/game.bash" "$screen"
source "$here/lib/screens.bash"
source "$here/lib/play.bash"
die() {
  [ -n "$game" ] && kill -CONT "$game" 2>/dev/null && kill -TERM "$game" 2>/dev/null
  show_logs
  fail "$screen: $*"
}
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/undo-menu-$screen-$1.png"; return 0; }

foothold_targets "$build/kezmire_levelsim" "$here/../solutions/Foothold.txt"
targets=("${targets[0]}")

foothold_with_time_bugs "$exe" "$build"

# bug_at: the time bug in the last shot, as "x y". Its fizz glows white
# around it, beside its white clock face and eyes, and it drifts in bands
# along the top, left and right edges of the screen, where no builder walks:
# the middle of the largest white patch near those edges (not over the
# buttons at the bottom) lies within the bug's reach.
bug_at() {
  convert "$shot" -crop 1280x640+0+0 +repage -fill black -draw "rectangle 170,170 1110,639" \
    -fuzz 3% -fill black +opaque white -colorspace gray -threshold 50% \
    -define connected-components:verbose=true -define connected-components:area-threshold=8 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF ~ /^graya?\(255/ && $4 >= 40 && $4 > best { best = $4; split($3, c, ","); at = int(c[1]) " " int(c[2]) }
      END { if (at == "") exit 1; print at }'
}

nohup "$exe" Foothold >"$log" 2>&1 &
game=$!
wait_for "playing level 'Foothold'" 1 600 || die "the level was never played"
wait_opening_over || die "the letterbox never lifted"
move_to 640 360
until_shows menu_box 300 >/dev/null || die "no Menu button at the bottom right"
before=$(menu_box)
keep level
echo "Menu button (w h x y): $before"

reason=""
play_foothold || die "$reason"
# A bug takes clicks 1.5 s after it came.
wait_updates 150 || die "the game stopped updating"

# The bug drifts: each try holds the game stopped, finds the bug in a shot
# and clicks there, so the click reaches the game with the bug where the shot
# shows it; the game takes it once it runs on.
undone=0
try=0
deadline=$((SECONDS + 600))
while ((SECONDS < deadline)); do
  try=$((try + 1))
  move_to 640 360
  wait_updates 10 || die "the game stopped updating"
  kill -STOP "$game"
  snap
  keep "try$try"
  if at=$(bug_at); then
    move_to $at
    xdotool click 1
    echo "try $try: time bug clicked at $at"
  fi
  kill -CONT "$game"
  if wait_for_within "--- undo ---" 1 30; then
    undone=1
    break
  fi
done
((undone)) || die "no undo after clicks on the time bug"
wait_for "mUndoEffectCounter = 0" 1 300 || die "the undo flash never ended"
move_to 640 360
until_shows menu_box 300 >/dev/null || die "no Menu button at the bottom right after the undo"
keep undone
after=$(menu_box)
echo "Menu button after the undo (w h x y): $after"
read -r w0 h0 x0 y0 <<<"$before"
read -r w1 h1 x1 y1 <<<"$after"
((x1 - x0 <= 2 && x0 - x1 <= 2 && y1 - y0 <= 2 && y0 - y1 <= 2)) ||
  die "the Menu button moved from ($x0, $y0) to ($x1, $y1)"
click_until $((x1 + w1 / 2)) $((y1 + h1 / 2)) menu_shows 5 10 || die "no game menu after clicks on Menu after the undo"
keep menu
end_game
echo PASS
