#!/usr/bin/env bash
# "kezmire Foothold" played to its end with the real mouse (xdotool) under
# Xvfb at 1280 x 720, full screen, without the frame buffer object. The moves
# are those of the level's scripted solution: levelsim turns each let-go
# point into a window pixel through the camera as it stands after the
# opening flight. Builders wander, so each pick-up looks for a free builder
# in a screenshot and clicks on it.
#   - a mid-play screenshot shows the cursor at the pointer;
#   - every pick-up captures an undo point and every let-go keeps it;
#   - the tank is laid out ("scale=1.20 ...") when the continue button drops;
#   - a click on the button, found by its colour, ends the level as one
#     chosen on the map ends: its result is counted and the end movies come
#     to wait for the flush, the game running on.
#   foothold_play.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/game.bash" 1280x720
source "$here/lib/play.bash"

foothold_targets "$build/kezmire_levelsim" "$(cd "$here/../solutions" && pwd)/Foothold.txt"

mkdir -p "$HOME/.Kezmire"
printf '10,fullscreen4,true,0.' >"$HOME/.Kezmire/pers3.dat"
cat >"$HOME/.Kezmire/config.user.txt" <<'CONFIG'
<config>
  <setting name="screen_width" value="1280"/>
  <setting name="screen_height" value="720"/>
  <setting name="use_fbo" value="0"/>
</config>
CONFIG

KEZMIRE_DEBUG_LOG=1 "$exe" Foothold >"$log" 2>&1 &
game=$!
wait_for "playing level 'Foothold'" 1 600 || die "the level was never played"
wait_opening_over || die "the letterbox never lifted"
check_cursor || die "no cursor at the pointer"
reason=""
play_foothold || die "$reason"

# Four builders climb into the exit; then the continue button drops.
wait_for "scale=1.20" 1 900 || die "the continue button never dropped"
grep -m1 "scale=1.20" "$log"
click_continue "$work/button.ppm" || die "no click on the continue button was taken"
wait_for "finished level 'Foothold'" 1 600 || die "the level's result was not counted after continue"
wait_for "movie 'eol_4_waitclick' plays" 1 600 || die "the end movies never came to wait for the flush"
kill -0 "$game" 2>/dev/null || die "the game ended after continue"
end_game

((captures = $(count "++++++++ capturing undo point"), keeps = $(count ">>>>>>>> keeping undo point")))
echo "undo points: $captures captured, $keeps kept"
rates
echo PASS
