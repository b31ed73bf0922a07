#!/usr/bin/env bash
# A first player on a fresh install, in the real program at full screen on a
# 1280 x 720 screen with no save file: a click on island 1 asks for a name;
# "Ann" and Return open the island's map; hovering its first level's button
# shows the level's name; the way back leads to the world map, whose player
# selection holds Ann in slot 0; after SIGTERM the save file holds her
# profile as the current one.
#   first_player.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"

# lit X Y W H: the share of the box's pixels (last screenshot) that are nearly white.
lit() { convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -threshold 85% -format "%[fx:mean]" info:; }
above() { awk -v v="$1" -v lo="$2" 'BEGIN { exit !(v > lo) }'; }
below() { awk -v v="$1" -v hi="$2" 'BEGIN { exit !(v < hi) }'; }

# The player selection: slot 0 holds a short name ("Ann") beside its delete
# button; slot 1 is empty and shows the new-player text ("New") right of its
# middle.
selection_with_ann() {
  local r g b
  read -r r g b <<<"$(rgb 1030 246)"
  [ "$r" -gt 120 ] && [ "$g" -lt 90 ] || { reason="no delete button beside slot 0 ($r $g $b)"; return 1; }
  above "$(lit 780 195 70 30)" 0.03 || { reason="no name in slot 0"; return 1; }
  below "$(lit 880 195 110 30)" 0.005 || { reason="slot 0 does not hold a short name"; return 1; }
  above "$(lit 830 350 50 30)" 0.03 || { reason="slot 1 shows no new-player text"; return 1; }
  read -r r g b <<<"$(rgb 1030 400)"
  [ "$r" -lt 120 ] || { reason="a delete button beside the empty slot 1 ($r $g $b)"; return 1; }
}
"$exe" >"$log" 2>&1 &
game=$!
viewer=$game
await "$log" 'loading game complete'
# The start movies play over the world map first.
until_shows world_map 600 || die "the world map never showed"

# Island 1 lies at (-255, 180) on the world map: left of the building, its
# grass at (290, 420) on this screen. Clicks during the end of the start
# movies may not reach it, so it is clicked until the dialog shows.
click_until 290 420 name_dialog 6 10 || die "no name dialog after clicks on island 1"
cp "$shot" "$work/name_dialog.ppm"

# Away from the screen's edges, the pointer does not pan the island map.
xdotool mousemove 640 450
xdotool type --delay 80 'Ann'
xdotool key Return
until_shows island_map 300 || die "island 1's map never showed"

# The first level's button: a dark ring under its dark pipe, the lowest dark
# thing above the pointer, once it stands still (the map may still be coming
# in); its middle 22 pixels above the ring's bottom. Its name pops up above
# it, rising 80 pixels (100 of the game's 1600 x 900 surface) clear of it.
dark_box() {
  convert "$shot" -crop 600x430+400+0 +repage -colorspace gray -threshold 20% -negate \
    -format "%w %h %X %Y" -trim info: 2>/dev/null | tr -d '+'
}
box_was=""
button_still() {
  local now
  now=$(dark_box)
  [ -n "$now" ] && [ "$now" = "$box_was" ] && return 0
  box_was=$now
  return 1
}
until_shows button_still 300 || die "no level button standing still on the island map: $box_was"
read -r w h x y <<<"$box_was"
[ -n "${x:-}" ] || die "no level button on the island map"
bx=$((400 + x + w / 2))
by=$((y + h - 22))
for box in "$((bx - 67)) $((by - 117)) 32 27" "$((bx + 36)) $((by - 117)) 32 27"; do
  below "$(lit $box)" 0.01 || die "text above the level button before the pointer came"
done
popup() { above "$(lit $((bx - 67)) $((by - 117)) 32 27)" 0.05 && above "$(lit $((bx + 36)) $((by - 117)) 32 27)" 0.05; }
hover_until "$bx" "$by" popup 300 || die "no level name popped up over the button at ($bx, $by)"
cp "$shot" "$work/popup.ppm"

# The way back to the world map sits at the bottom left, in screen pixels.
xdotool mousemove 72 648 click 1
until_shows world_map 300 || die "the world map did not come back"
# "Change player" stands at the bottom right, the first of the map's three.
xdotool mousemove 1000 574 click 1
reason="no screenshot"
until_shows selection_with_ann 300 || die "$reason"

end_game
viewer=
saved=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "no readable save file: $saved"
grep -qx 'mrpp: 0' <<<"$saved" || fail "slot 0 is not the current one: $saved"
sed -n '/^profile_0:/,/^profile_1/p' <<<"$saved" | grep -qx '  name: Ann' || fail "profile_0 is not Ann: $saved"
grep -qx 'profile_1: empty' <<<"$saved" || fail "another slot was taken: $saved"
echo "first player window test passed"
