#!/usr/bin/env bash
# The level's own objects drawn by the level sandbox in a real window: the sign
# post of Foothold with its pulsing board, the fire on the floor of Ravine's
# gap, and the collected counter's text at the lower right of the surface.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
own_display 1280x720 || exit 1
sim=$(cd "$build" && pwd)/kezmire_levelsim

# shot LEVEL X Y FILE: the level after 60 updates, the camera on (X, Y). The
# bound only stops a hang: a busy machine can take minutes for the run.
shot() {
  timeout 900 "$sim" "$1" --updates 60 --png "$4" --camera "$2" "$3" >"$work/out.txt" 2>"$work/err.txt" ||
    fail "levelsim $1 exited with $?: $(tail -3 "$work/err.txt")"
}

# count FILE W H X Y EXPRESSION: pixels of the crop for which the -fx expression holds.
count() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -fx "$6" -format "%[fx:int(mean*w*h+0.5)]" info:
}

shot Foothold -360 60 "$work/sign.png"
read -r w h < <(identify -format "%w %h" "$work/sign.png")
# The board's tan (233, 201, 143) around the middle of the surface.
board=$(count "$work/sign.png" 400 400 $((w / 2 - 200)) $((h / 2 - 260)) \
  "abs(r-0.914)<0.06 && abs(g-0.788)<0.06 && abs(b-0.561)<0.08 ? 1 : 0")
echo "sign board pixels: $board"
[ "$board" -gt 1000 ] || fail "no sign post in the middle of the surface ($board board pixels)"

# The counter: near-white glyphs in the band along the bottom right.
glyphs=$(count "$work/sign.png" $((w / 2)) 90 $((w / 2 - 50)) $((h - 90)) "r>0.86 && g>0.86 && b>0.86 ? 1 : 0")
echo "counter glyph pixels: $glyphs"
[ "$glyphs" -gt 150 ] || fail "no counter text at the lower right ($glyphs glyph pixels)"
left=$(count "$work/sign.png" $((w / 2 - 50)) 90 0 $((h - 90)) "r>0.86 && g>0.86 && b>0.86 ? 1 : 0")
[ "$left" -lt 20 ] || fail "counter glyphs on the left half ($left)"

shot Ravine 0 -280 "$work/fire.png"
# The flame: bright warm light over the gap's floor below the middle of the surface.
flame=$(count "$work/fire.png" 240 240 $((w / 2 - 120)) $((h / 2 - 60)) "r>0.9 && g>0.75 ? 1 : 0")
echo "flame pixels: $flame"
[ "$flame" -gt 300 ] || fail "no flame over the gap's floor ($flame bright pixels)"
echo "PASS"
