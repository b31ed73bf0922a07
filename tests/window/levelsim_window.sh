#!/usr/bin/env bash
# levelsim --window on "Foothold" at 1280 x 720: the game's renderer draws one
# frame after every update. The opening's frames show black bands; after a
# build by pointer 0 the frames show shadows on the ground but not on the sky,
# strands and eyes, both buttons in their corners, and mid-drag the marker and
# the preview strands.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
own_display 1280x720 || exit 1
[ -n "${TRACE:-}" ] && set -x
tool=$(cd "$build" && pwd)/kezmire_levelsim
source "$(dirname "${BASH_SOURCE[0]}")/lib/viewer.bash"
[ -x "$tool" ] || fail "no levelsim at $tool"
cd "$work" || fail "no scratch folder"

# Red, green and blue of one pixel added up (0 to 765).
brightness() {
  convert "$1" -format "%[fx:int(255*(p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b)+0.5)]" info:
}
# The brightest pixel of a W x H box at X, Y (0 to 765).
brightest() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fx "(r+g+b)/3" -format "%[fx:int(765*maxima+0.5)]" info:
}
# The darkest and the brightest pixel of a W x H box at X, Y, as "low high"
# (0 to 765 each).
box_range() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fx "(r+g+b)/3" \
    -format "%[fx:int(765*minima+0.5)] %[fx:int(765*maxima+0.5)]" info:
}
# The line describing one thing in the frame after update U: "field field ...".
seen() { sed -n "/^shot $1:/,/^shot /p" "$work/view.out" | grep "^  $2" ; }

# The opening: the camera script runs with the level letterboxed.
"$tool" Foothold --window --opening --updates 30 --shot 25:"$work/opening.png" >"$work/view.out" 2>"$work/view.err" ||
  die "the opening run failed"
read -r _ top bottom < <(seen 25 clip)
[ "$top" -gt 20 ] || die "no bands during the opening (clip $top $bottom)"
# The drawing surface may be larger than the window; the shot is the surface.
height=$(identify -format %h "$work/opening.png")
width=$(identify -format %w "$work/opening.png")
for y in 3 $((top - 4)) $((bottom + 3)) $((height - 4)); do
  [ "$(brightness "$work/opening.png" 640 "$y")" -lt 10 ] || die "no black band at y $y"
done
[ "$(brightness "$work/opening.png" $((width / 2)) $((height / 2)))" -gt 60 ] || die "the level is not drawn between the bands"

# A build: two balls dropped beside the base, the rightmost free ball carried
# to beside the top from update 40 and let go at 120. Shots at 3 (the dropped
# balls falling), 60 (mid-drag) and 200 (all at rest).
"$tool" Foothold --window --drop 2 --updates 200 --drag 40:120 --frames --camera -250 150 \
  --shot 3:"$work/falling.png" --shot 60:"$work/drag.png" --shot 200:"$work/rest.png" \
  >"$work/view.out" 2>"$work/view.err" || die "the build run failed"
grep -q "^frames: 200," "$work/view.out" || die "no frame times"
grep "^frames:" "$work/view.out"

# A falling ball, the first of the two dropped last: the sky under it looks
# as the sky beside it.
read -r _ _ x y _ _ r < <(seen 3 "ball " | tail -2 | head -1)
below=$(brightness "$work/falling.png" "$x" "$(printf %.0f "$(echo "$y + $r + 5" | bc)")")
beside=$(brightness "$work/falling.png" "$((x + 45))" "$(printf %.0f "$(echo "$y + $r + 5" | bc)")")
[ $((below - beside)) -lt 8 ] && [ $((beside - below)) -lt 8 ] || die "a shadow on the sky: $below beside $beside"

# A resting ball darkens the ground under it. Which balls stand alone at
# update 200 depends on how the frames fell on a loaded machine, so any free
# ball whose ground is darker than the brighter ground beside it will do.
shadows=""
while read -r _ _ x y _ _ r; do
  gy=$(printf %.0f "$(echo "$y + $r + 3" | bc)")
  under=$(brightness "$work/rest.png" "$x" "$gy")
  left=$(brightness "$work/rest.png" "$((x - 70))" "$gy")
  right=$(brightness "$work/rest.png" "$((x + 70))" "$gy")
  ground=$((left > right ? left : right))
  shadows="$shadows ($x, $gy): $under against $ground;"
  if [ "$under" -lt $((ground - 10)) ]; then shadows=found; break; fi
done < <(seen 200 ball | awk '$6 == "free"' | sort -k3,3n)
[ "$shadows" = found ] || die "no shadow on the ground under a resting ball:$shadows"

# Strands: at the middle of every active strand the picture differs from the
# sky. The middle is looked at in a 5 x 5 box: a smoothed strand's one pixel
# can be mostly sky where the strand crosses it at a slant.
sky=$(brightness "$work/rest.png" $((width / 2)) 20)
count=0
while read -r _ _ sx sy kind; do
  [ "$kind" = active ] || continue
  read -r low high <<<"$(box_range "$work/rest.png" $((sx - 2)) $((sy - 2)) 5 5)"
  [ $((high - sky)) -gt 40 ] || [ $((sky - low)) -gt 40 ] || die "no strand at ($sx, $sy): $low to $high against $sky"
  count=$((count + 1))
done < <(seen 200 strand)
[ "$count" -ge 5 ] || die "only $count strands"

# Eyes: white pixels on a free builder (its body is dark).
read -r _ _ x y _ _ r < <(seen 200 ball | awk '$6 == "free"' | sort -k3,3n | tail -1)
r=$(printf %.0f "$r")
eyes=$(brightest "$work/rest.png" "$((x - r))" "$((y - r))" $((2 * r)) $((2 * r)))
[ "$eyes" -gt 650 ] || die "no eye pixels around ($x, $y): $eyes"

# Buttons: retry bottom left, menu bottom right, drawn over the level.
read -r _ _ rx ry < <(seen 200 "button retryButton")
read -r _ _ mx my < <(seen 200 "button menuButton")
[ "$rx" -lt 200 ] && [ "$ry" -gt $((height - 100)) ] || die "retry button at ($rx, $ry)"
[ "$mx" -gt $((width - 200)) ] && [ "$my" -gt $((height - 100)) ] || die "menu button at ($mx, $my)"
[ "$(brightest "$work/rest.png" "$((mx - 20))" "$((my - 8))" 40 16)" -gt 600 ] || die "no menu button drawn"
# The retry button is a faint dark pill over the level.
inside=$(brightness "$work/rest.png" "$rx" "$((ry - 15))")
outside=$(brightness "$work/rest.png" "$((rx + 250))" "$((ry - 15))")
[ "$inside" -lt $((outside - 60)) ] || die "no retry button drawn: $inside against $outside"

# Mid-drag: the marker over the held ball, and preview strands.
read -r _ kx ky < <(seen 60 marker) || die "no marker mid-drag"
seen 60 strand | grep -q preview || die "no preview strands mid-drag"
ring=$(brightest "$work/drag.png" "$((kx - 24))" "$((ky - 24))" 48 48)
[ "$ring" -gt 700 ] || die "no marker pixels at ($kx, $ky): $ring"

grep -qE "ERROR|CRITICAL" "$work/view.err" && die "errors logged"
echo "levelsim window test passed"
