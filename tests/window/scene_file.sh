#!/usr/bin/env bash
# The scene tool shows the game's welcome scene file under Xvfb: the tiled sky
# and ground, the animated cloud, the fireflies, the labels and the buttons
# stand where the file puts them, and the file's buttons send the file's
# messages.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

# The 800x600 window: one world unit is one pixel at depth 0,
# with the world's origin at (400, 300) and y upwards.

cd "$work" || fail "no scratch folder"
# Asked for a picture, the tool ends once it is written.
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" --scene welcome --png "$work/scene.png"
[ "$(grep '^ready' "$work/view.out")" = "ready 800 600" ] || die "surface is not 800 x 600"
grep -qE "ERROR|CRITICAL|could not|has no|refused|not found|is not a finite" "$work/view.err" && die "problems logged"
[ -s "$work/scene.png" ] || die "no PNG written"

# The sky tile (64 pixels, its star 16 pixels up and left of its centre)
# repeats from the origin across the whole view; the ground tile (128 wide)
# runs along the bottom; the cloud is drawn 90% opaque over the sky.
shot=$work/scene.png
while read -r x y colour what; do
  expect "$shot" "$x" "$y" "${colour//,/ }" "$what"
done <<'POINTS'
656 108 27,42,74 sky
20 20 27,42,74 sky-in-the-corner
640 220 244,235,208 star
64 476 244,235,208 star-far-away
448 545 102,187,68 grass
448 590 59,42,30 soil
200 130 232,233,237 cloud
300 290 232,131,58 play-button
260 430 76,175,80 first-island
400 430 33,150,243 second-island
540 430 229,57,53 third-island
POINTS
[ "$(brightest "$shot" 300x40+250+70)" -gt 230 ] || die "no title"
[ "$(brightest "$shot" 320x24+240+128)" -gt 200 ] || die "no hint line"
[ "$(brightest "$shot" 100x24+350+278)" -gt 250 ] || die "no text on the play button"
# The fireflies were ticked before the first frame: they already glow above
# the grass at (650, 515), where the sky has no star.
[ "$(brightest "$shot" 100x52+600+480)" -gt 120 ] || die "no fireflies"

# Without a picture to write, the tool shows the scene until it is told to end.
KEZMIRE_DEBUG_LOG=1 start_viewer "$tool" --scene welcome
await "$work/view.out" '^ready'
window=$(find_window) || die "no window"
xdotool mousemove --window "$window" 300 290
await "$work/view.out" '^message welcome_play_enter$'
xdotool click 1
await "$work/view.out" '^message welcome_play$'
play_hovered() { [ "$(pixel "$1" 300 290)" = "242 166 90" ]; }
window_shot_until "$window" "$work/hover.png" play_hovered
expect "$work/hover.png" 300 290 "242 166 90" "play button under the pointer"

# The middle island button swells under the pointer and shows its lit image.
xdotool mousemove --window "$window" 400 430
await "$work/view.out" '^message welcome_play_leave$'
xdotool click 1
await "$work/view.out" '^message island_2$'
island_swollen() { [ "$(pixel "$1" 400 430)" = "100 181 246" ] && [ "$(pixel "$1" 444 430)" = "255 255 255" ]; }
window_shot_until "$window" "$work/island.png" island_swollen
expect "$work/island.png" 400 430 "100 181 246" "lit island button"
expect "$work/island.png" 444 430 "255 255 255" "rim of the swollen island button"
stop_viewer || die "tool exit status"
echo "scene file window test passed"
