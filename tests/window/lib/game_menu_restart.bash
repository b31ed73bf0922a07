# The game menu's "Restart level" in the real program, full screen on a
# KEZMIRE_SCREEN (WxH) screen (points and pixels named in the coordinates of
# a 1280 x 720 picture wherever the game shows it), with the real keyboard
# and mouse (xdotool): "kezmire Foothold" from a save with a player.
#   - once the opening is over, Escape brings the game menu in (its bands and
#     its green column);
#   - the column's five buttons are found in a screenshot by their green
#     faces, top to bottom Resume, Back to the island, Restart level, Skip
#     level and Quit; the third is where the menu's scene puts "Restart
#     level", in the middle of the picture;
#   - a click in the middle of the third (made again, three times at most,
#     while the menu still shows without a restart) restarts the level:
#     "restarting level 'Foothold'", the level played a second time, the
#     menu gone.
# Run by the game_menu_restart_*.sh scripts:
#   bash lib/game_menu_restart.bash <kezmire> <build folder>
# SHOTS=<folder> keeps screenshots of the game menu and of the restarted
# level there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/game-menu-$screen-$1.png"; return 0; }

start_walk_foothold

xdotool key Escape
until_shows menu_shows 300 || die "no game menu after Escape"
# The bands close in over some updates; the column stands still once they
# have: shots until two in a row find its five buttons in one place.
buttons_was=""
column_still() {
  mapfile -t buttons < <(menu_buttons)
  ((${#buttons[@]} == 5)) || { buttons_was=""; return 1; }
  [ "${buttons[*]}" = "$buttons_was" ] && return 0
  buttons_was=${buttons[*]}
  return 1
}
until_shows column_still 300 || die "the game menu shows ${#buttons[@]} buttons, not five standing still: ${buttons[*]}"
keep menu
read -r w h x y <<<"${buttons[2]}"
at_x=$((x + w / 2))
at_y=$((y + h / 2))
echo "Restart level (w h x y): ${buttons[2]}, clicked at $at_x $at_y"
# The menu's scene puts it in the middle of the picture.
((at_x >= 630 && at_x <= 650 && at_y >= 350 && at_y <= 370)) || die "the third button is at $at_x $at_y, not in the middle"

# A click while the machine is very busy may be lost: it is made again while
# the menu still shows and nothing has restarted. A menu gone took a click.
for try in 1 2 3; do
  move_to "$at_x" "$at_y"
  wait_updates 5 || die "the game stopped updating"
  xdotool click 1
  wait_for_within "restarting level 'Foothold'" 1 100 && break
  snap
  menu_shows || break
  echo "click $try on Restart level: no restart yet"
done
wait_for "restarting level 'Foothold'" 1 300 || die "no restart after clicks on Restart level"
wait_for "playing level 'Foothold'" 2 600 || die "the level was not played again"
wait_opening_over || die "the letterbox never lifted after the restart"
snap
keep restarted
menu_shows && die "the game menu is still up after the restart"
end_game
echo PASS
