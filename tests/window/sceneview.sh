#!/usr/bin/env bash
# The scene tool in a real window under Xvfb: images at three depths drawn in
# depth order whatever order they were listed in, a label wrapped into lines,
# and a button group whose button swells and glows under the pointer and sends
# its message when clicked.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

convert -size 200x200 xc:'#FF0000' "$work/red.png" &&
  convert -size 200x200 xc:'#00FF00' "$work/green.png" &&
  convert -size 200x200 xc:'#0000FF' "$work/blue.png" &&
  convert -size 120x60 xc:'#FFFF00' "$work/up.png" &&
  convert -size 120x60 xc:'#FF00FF' "$work/over.png" || fail "cannot make the test images"

# World units are pixels at depth 0 with (0, 0) at the centre and y up; the
# far square (depth -200) shows at 0.8 times its size, the near one (depth 100)
# at 8/7. They are listed nearest first, so only depth order puts blue on top.
cat >"$work/scene.txt" <<'SCENE'
background FF202020
image blue blue.png -60 20 100
image red red.png -200 100 -200
image green green.png -120 60 0
label words FONT_OUTLINE_18 -350 -120 0 150 left one two three four five six seven
button ok up.png over.png 250 150 0 okclicked
button no up.png over.png 250 40 0 noclicked
group dock 100 1.5 ok no
SCENE

cd "$work" || fail "no scratch folder"
# Asked for a picture, the tool ends once it is written.
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" scene.txt --png "$work/scene.png"
[ "$(grep '^ready' "$work/view.out")" = "ready 800 600" ] || die "surface is not 800 x 600"
grep -qE "ERROR|CRITICAL|not understood|cannot" "$work/view.err" && die "errors logged"
[ -s "$work/scene.png" ] || die "no PNG written"

shot=$work/scene.png
while read -r x y colour what; do
  expect "$shot" "$x" "$y" "${colour//,/ }" "$what"
done <<'POINTS'
100 100 32,32,32 backdrop
170 150 255,0,0 far-square-alone
200 150 0,255,0 middle-square-over-far
250 200 0,0,255 near-square-over-both
200 320 0,255,0 middle-square-below-far
400 350 0,0,255 near-square-alone
650 150 255,255,0 button-up
700 260 255,255,0 second-button-up
722 150 32,32,32 beside-button
POINTS

# The label starts at (50, 420) and wraps at 150 pixels: four lines, and
# nothing where the unwrapped first line would have run on.
for band in 200x16+45+424 200x16+45+450 200x16+45+476 200x16+45+502; do
  [ "$(brightest "$shot" "$band")" -gt 200 ] || die "no text line in $band"
done
[ "$(brightest "$shot" 200x100+260+420)" -lt 60 ] || die "text beyond the wrap width"

# Without a picture to write, the tool shows the scene until it is told to
# end. The pointer on the first button: it swells to 1.5 times its size, its
# over image fully on top, and its neighbour 110 units away stays as it was.
KEZMIRE_DEBUG_LOG=1 start_viewer "$tool" scene.txt
await "$work/view.out" '^ready'
window=$(find_window) || die "no window"
xdotool mousemove --window "$window" 650 150
await "$work/view.out" '^message ok_enter$'
swollen() { [ "$(pixel "$1" 650 150)" = "255 0 255" ] && [ "$(pixel "$1" 735 150)" = "255 0 255" ]; }
window_shot_until "$window" "$work/hover.png" swollen
expect "$work/hover.png" 650 150 "255 0 255" "hovered button"
expect "$work/hover.png" 735 150 "255 0 255" "swollen edge of the hovered button"
expect "$work/hover.png" 650 272 "255 255 0" "neighbour button"

# A click is its message; moving on leaves the first button and enters the second.
xdotool click 1
await "$work/view.out" '^message okclicked$'
grep -q "DEBUG: message okclicked" "$work/view.err" || die "click not in the debug log"
xdotool mousemove --window "$window" 650 260
await "$work/view.out" '^message no_enter$'
[ "$(grep '^message' "$work/view.out" | tr '\n' ' ')" = "message ok_enter message okclicked message ok_leave message no_enter " ] ||
  die "messages out of order"
stop_viewer || die "tool exit status"
echo "sceneview window test passed"
