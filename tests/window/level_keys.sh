#!/usr/bin/env bash
# The keys of a level in the real program, full screen on a 1280 x 720
# screen, pressed on the real keyboard (xdotool) in "kezmire Foothold" from a
# save with a player, and what a level started that way leads to:
#   - Escape opens the game menu and Escape again closes it, twice over;
#   - "1" and "2" switch on the double- and single-strand modes;
#   - Control+M mutes the game and sounds it again, as Alt+M does;
#   - the game menu's "Back to the island" leads to island 1's map, where
#     the game goes on: Escape there leads to the world map.
#   level_keys.sh <kezmire> <build folder>
# SHOTS=<folder> keeps screenshots of the menu and the maps there.
source "$(dirname "${BASH_SOURCE[0]}")/lib/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/level-keys-$1.png"; return 0; }
no_menu() { ! menu_shows; }

# key KEYS: presses the keys once the game has had its updates since the
# last press, so that each lands in a pass of its own.
key() {
  wait_updates 5 || die "the game stopped updating"
  xdotool key "$@"
}

start_walk_foothold

for round in 1 2; do
  key Escape
  until_shows menu_shows 60 || die "no game menu after Escape (round $round)"
  keep "menu-$round"
  # The bands close in over some updates before the second Escape.
  wait_updates 60 || die "the game stopped updating"
  key Escape
  until_shows no_menu 60 || die "the game menu stays after a second Escape (round $round)"
  wait_updates 60 || die "the game stopped updating"
  snap
  menu_shows && die "the game menu came back after the second Escape (round $round)"
done

key 1
wait_for "double strands enabled" 1 60 || die "no double-strand mode after the key 1"
key 2
wait_for "single strands enabled" 1 60 || die "no single-strand mode after the key 2"

key ctrl+m
wait_for "sound muted" 1 60 || die "Control+M did not mute"
key ctrl+m
wait_for "sound on" 1 60 || die "Control+M did not sound the game again"
key alt+m
wait_for "sound muted" 2 60 || die "Alt+M did not mute"
key ctrl+m
wait_for "sound on" 2 60 || die "Control+M did not sound again what Alt+M muted"

key Escape
until_shows menu_shows 60 || die "no game menu for Back to the island"
wait_updates 60 || die "the game stopped updating"
snap
mapfile -t buttons < <(menu_buttons)
((${#buttons[@]} == 5)) || die "the game menu shows ${#buttons[@]} buttons, not five: ${buttons[*]}"
read -r w h x y <<<"${buttons[1]}"
# A click while the machine is very busy may be lost: it is made again while
# the menu still shows.
for try in 1 2 3; do
  move_to $((x + w / 2)) $((y + h / 2))
  wait_updates 5 || die "the game stopped updating"
  xdotool click 1
  wait_for_within "aborting level 'Foothold'" 1 100 && break
  snap
  menu_shows || break
done
wait_for "aborting level 'Foothold'" 1 60 || die "no way back to the island from the game menu"
move_to 640 450
until_shows island_map 180 || die "island 1's map never showed after Back to the island"
keep island
key Escape
until_shows world_map 180 || die "the world map never showed after Escape on the island"
keep world
kill -0 "$game" 2>/dev/null || die "the game ended"
end_game
echo PASS
