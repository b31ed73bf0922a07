# The pop-up of a level on an island map at one full-screen shape of
# KEZMIRE_SCREEN (WxH): from a save file whose player has finished Foothold
# with 5 balls, island 1's map; the pointer rests on Foothold's button and
# the pop-up (the level's name, "5" and "balls collected") shows clear of the
# button. Run by the island_labels_*.sh scripts:
#   bash lib/island_labels.bash <kezmire> <build folder>
# The pop-up is what changes between a screenshot with the pointer away and
# one with it on the button, around the button; the button's own change
# under the pointer (its lighter look, the cursor drawn on it) stays within
# its art, whose size follows from its yellow face. No changed pixel may lie
# in a band just outside the art: a pop-up drawn across the button would
# leave its letters there.
# SHOTS=<folder> keeps the two screenshots there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && convert "$1" "$SHOTS/labels-$screen-$2.png"; return 0; }

# The save file: length-prefixed keys and values; Ann has finished Foothold
# with 5 balls in 7 moves.
field() { printf '%d,%s' "${#1}" "$1"; }
mkdir -p "$HOME/.Kezmire"
{ field mrpp; field 0; field profile_0; field "Ann,0,0,1,Foothold,5,7,90,0,_,_,0"; printf ',0.'; } \
  >"$HOME/.Kezmire/pers3.dat"
saved=$("$build/kezmire_profiledump" "$HOME/.Kezmire/pers3.dat") || fail "the dump refuses the save file: $saved"
grep -qxF '  completed: Foothold balls=5 moves=7 time=90' <<<"$saved" || fail "the save file does not read as meant: $saved"

# level_faces PNG: each level button's yellow face as "x y area" (its middle
# and its size in pixels), from the left.
level_faces() {
  convert "$1" -fuzz 8% -fill "#ff00ff" -opaque "#f2d35b" -opaque "#ffe27a" -fill black +opaque "#ff00ff" \
    -colorspace gray -threshold 10% -define connected-components:verbose=true \
    -define connected-components:area-threshold=150 -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF == "gray(255)" && $4 >= 300 && $4 <= 5000 { split($3, c, ","); print int(c[1]), int(c[2]), $4 }' |
    sort -n
}

KEZMIRE_DEBUG_LOG=1 "$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"
click_until 290 420 island_map 8 30 || die "island 1's map never showed"
# Away from the screen's edges and the buttons, the pointer pans nothing.
move_to 640 450
# Foothold's button is the left one of the two (Stilts is open too), once two
# shots in a row find both in one place: the map has stopped moving.
faces_was=""
two_still() {
  local now
  now=$(level_faces "$shot")
  (($(wc -l <<<"$now") == 2)) || { faces_was=""; return 1; }
  [ "$(cut -d' ' -f1,2 <<<"$now")" = "$faces_was" ] && return 0
  faces_was=$(cut -d' ' -f1,2 <<<"$now")
  return 1
}
until_shows two_still 120 || die "want two level buttons standing still on the island map: $(level_faces "$shot")"
read -r bx by area <<<"$(level_faces "$shot" | head -1)"
wait_updates 30 || die "the game stopped updating"
snap
cp "$shot" "$work/away.ppm"
keep "$work/away.ppm" away

# The button's art reaches 29.5 / 15 times its face's radius from its middle.
reach=$(awk -v a="$area" 'BEGIN { printf "%d", sqrt(a / 3.14159) * 29.5 / 15 + 0.5 }')
echo "Foothold's button at ($bx, $by), its art $reach px around"
left=$((bx > 250 ? bx - 250 : 0))
top=$((by > 220 ? by - 220 : 0))
# changed PNG: what changed from the shot with the pointer away to PNG in a
# box around the button, as "$words $nearest": how many pixels changed
# clearly outside the button's art, and the nearest of them, in pixels from
# its middle.
changed() {
  convert "$work/away.ppm" "$1" -compose difference -composite \
    -crop "500x$((by + 80 - top))+$left+$top" +repage -colorspace gray -threshold 12% -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\).*/\1 \2 \3/p' |
    awk -v x0="$((bx - left))" -v y0="$((by - top))" -v r="$reach" '$3 > 0 { d = int(sqrt(($1 - x0) ^ 2 + ($2 - y0) ^ 2))
      if (d > r + 2) { n++; if (!m || d < m) m = d } } END { print n + 0, m + 0 }'
}
popped() { read -r words nearest <<<"$(changed "$shot")" && ((words >= 800)); }
hover_until "$bx" "$by" popped 300 || die "no pop-up over Foothold's button: $words changed pixels around it"
# It grows for 20 updates of the game's time and the cursor's trail settles
# in 24: once it shows, the game runs on past both before the shot that is read.
wait_updates 60 || die "the game stopped updating"
snap
cp "$shot" "$work/over.ppm"
keep "$work/over.ppm" over
read -r words nearest <<<"$(changed "$work/over.ppm")"
echo "the pop-up: $words changed pixels outside the button, the nearest $nearest px from its middle"
((words >= 800)) || die "no pop-up over Foothold's button: $words changed pixels around it"
((nearest > reach + 8)) ||
  die "the pop-up reaches $nearest px from the middle of Foothold's button, whose art reaches $reach px"

end_game
echo PASS
