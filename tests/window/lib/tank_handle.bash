# The end of a level at one full-screen shape of KEZMIRE_SCREEN (WxH), played
# as a player plays it: from the world map of a save file with island 1 open,
# Foothold by its scripted solution and the dropped continue button, found by
# its colour. Once the end movies wait for the flush ("eol_4_waitclick"), the
# drawn handle is found in a screenshot by its colours; the words that name it
# stand above it on their plate, which covers none of it, and read clearly:
# their letters at a contrast of at least 4.5 to 1 with the plate, and
# nothing but the letters and the plate inside it (a strand of the level
# drawn across them would leave other colours there). One click on the
# handle's middle starts the flush ("movie 'eol_5_handlepull' plays"). Run by
# the tank_handle_*.sh scripts:
#   bash lib/tank_handle.bash <kezmire> <build folder>
# SHOTS=<folder> keeps screenshots of the waiting and the pulled handle there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/tank-$screen-$1.png"; return 0; }

foothold_targets "$build/kezmire_levelsim" "$here/../../solutions/Foothold.txt"
mkdir -p "$HOME/.Kezmire"
cp "$here/../../data/walk/pers3.dat" "$HOME/.Kezmire/pers3.dat"

KEZMIRE_DEBUG_LOG=1 "$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"
click_until 290 420 island_map 8 30 || die "island 1's map never showed"
reason=""
finish_first_level || die "$reason"

wait_for "movie 'eol_4_waitclick' plays" 1 600 || die "the end movies never came to wait for the flush"
# The pointer rests away from the handle, which shows its own look then.
move_to 640 300
box=""
deadline=$((SECONDS + 300))
while :; do
  shot "$work/handle.ppm"
  box=$(handle_box "$work/handle.ppm") && break
  box=""
  ((SECONDS < deadline)) || break
  nap 0.5
done
[ -n "$box" ] || die "no whole handle in the picture while the end waits for the flush"
keep waiting
read -r hw hh hx hy <<<"$box"
handle="$((hx + hw / 2)) $((hy + hh / 2))"
echo "the handle is drawn around $handle"

plate=$(words_plate "$work/handle.ppm" "$box") || die "no plate of words above the handle ($box)"
read -r pw ph px py <<<"$plate"
((py + ph <= hy)) || die "the words' plate (${pw}x$ph at $px, $py) reaches down over the handle, whose top is at $hy"
((px + pw / 2 > hx && px + pw / 2 < hx + hw)) || die "the words' plate (${pw}x$ph at $px, $py) is not over the handle"
read -r _ contrast _ letters _ off <<<"$(plate_words "$work/handle.ppm" $((pw - 4)) $((ph - 4)) $((px + 2)) $((py + 2)))"
echo "words over the handle: plate ${pw}x$ph at ($px, $py), contrast $contrast, $letters letter pixels, $off others"
((letters >= 300)) || die "only $letters pixels of letters on the words' plate"
awk -v c="$contrast" 'BEGIN { exit !(c >= 4.5) }' || die "the words stand at a contrast of $contrast to 1 with their plate"
((off == 0)) || die "$off pixels inside the words' plate are neither the words nor the plate"
move_to $handle
wait_updates 5 || die "the game stopped updating"
xdotool click 1
wait_for "movie 'eol_5_handlepull' plays" 1 300 || die "a click on the drawn handle at $handle pulled nothing"
shot "$work/pulled.ppm"
keep pulled

end_game
echo PASS
