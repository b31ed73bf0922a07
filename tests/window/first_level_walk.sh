#!/usr/bin/env bash
# Island 1's first level played from its island map to its end in the real
# program under Xvfb, full screen, with the mouse (xdotool), on a 1280 x 720
# screen unless KEZMIRE_SCREEN names another size (points and pixels are
# named in the coordinates of a 1280 x 720 picture wherever the game shows it):
#   - "profile" (the default): a save file holds Ann's profile with island 1
#     open and nothing complete; a click on island 1 opens its map;
#   - "firstrun": no save file at all; after the start movies a click on
#     island 1 asks for a name, "Ann" and OK open the island's map after the
#     season card.
# Then a click on the first level's button plays it ("playing level
# 'Foothold'"); its scripted solution is played with the mouse; the dropped
# continue button, found by its colour, starts the end movies; a click on the
# tank's flush handle, found by its colours, leads back to the island map,
# where the fuse has opened the next level's button; the log has the level's
# result once, and after SIGTERM the save file holds it, with Ann current.
#   first_level_walk.sh <kezmire> <build folder> [profile|firstrun]
set -u
exe=$1
build=$2
mode=${3:-profile}
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/game.bash" "${KEZMIRE_SCREEN:-1280x720}"
source "$here/lib/screens.bash"
source "$here/lib/play.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"
die() {
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  show_logs
  fail "$mode: $*"
}

foothold_targets "$build/kezmire_levelsim" "$(cd "$here/../solutions" && pwd)/Foothold.txt"
case $mode in
  profile)
    mkdir -p "$HOME/.Kezmire"
    cp "$here/../data/walk/pers3.dat" "$HOME/.Kezmire/pers3.dat" ;;
  firstrun) ;;
  *) fail "unknown mode $mode" ;;
esac

KEZMIRE_DEBUG_LOG=1 "$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
# The start movies play over the world map first.
until_shows world_map 600 || die "the world map never showed"

# Island 1 lies at (-255, 180) on the world map: left of the building, its
# bright grass (the shut islands are dull) at (290, 420). Clicks during the
# end of the start movies may be lost, so it is clicked until the next screen
# shows.
island1() {
  local r g b
  read -r r g b <<<"$(rgb 290 420)"
  ((g > 140 && g > r + 40 && g > b + 40))
}
until_shows island1 300 || die "no island 1 at (290, 420): $(rgb 290 420)"
cp "$shot" "$work/world.ppm"
if [ "$mode" = firstrun ]; then
  name_first_player Ann || die "$reason"
else
  click_until 290 420 island_map 8 30 || die "island 1's map never showed"
fi
until_shows island_map 600 || die "island 1's map never showed"
reason=""
finish_first_level || die "$reason"
wait_for "finished level 'Foothold'" 1 300 || die "no result line after continue"

# The end movies play; the flush handle then takes the click.
island_shown() { snap && island_map; }
click_flush "$work/flush.ppm" island_shown 900 || die "no island map after the flush"
# The fuse burns to the next level's button, which then shows.
deadline=$((SECONDS + 600))
while ((SECONDS < deadline)); do
  snap
  mapfile -t buttons < <(level_buttons "$shot")
  ((${#buttons[@]} == 2)) && break
  nap 1
done
cp "$shot" "$work/island_after.ppm"
((${#buttons[@]} == 2)) || die "want two level buttons on the island map after the level, found ${#buttons[@]}: ${buttons[*]}"
echo "level buttons after the level: ${buttons[*]}"
(($(count "finished level 'Foothold'") == 1)) || die "the result line shows $(count "finished level 'Foothold'") times"
result=$(grep -o "finished level 'Foothold': balls=[0-9]*, moves=[0-9]*, time=[0-9]*" "$log")
echo "$result"

kill -TERM "$game"
wait "$game"
rc=$?
game=""
signal_end $rc || die "exit status $rc after SIGTERM"
saved=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "no readable save file: $saved"
grep -qx 'mrpp: 0' <<<"$saved" || fail "slot 0 is not the current one: $saved"
ann=$(sed -n '/^profile_0:/,/^profile_1/p' <<<"$saved")
grep -qx '  name: Ann' <<<"$ann" || fail "profile_0 is not Ann: $saved"
read -r balls moves time < <(sed -n 's/^  completed: Foothold balls=\([0-9]*\) moves=\([0-9]*\) time=\([0-9]*\)$/\1 \2 \3/p' <<<"$ann")
[ -n "${balls:-}" ] || fail "Foothold is not complete in the profile: $saved"
((balls >= 4 && moves >= 1 && time > 0)) || fail "Foothold's result: balls=$balls moves=$moves time=$time"
# The log rounds the seconds, the profile keeps whole ones.
read -r lballs lmoves ltime < <(sed 's/.*balls=\([0-9]*\), moves=\([0-9]*\), time=\([0-9]*\)/\1 \2 \3/' <<<"$result")
((lballs == balls && lmoves == moves && ltime - time >= 0 && ltime - time <= 1)) ||
  fail "the profile holds balls=$balls moves=$moves time=$time, the log: $result"
grep -qx '  island1: Foothold Stilts' <<<"$ann" || fail "island 1 after the level: $(grep island1 <<<"$ann")"
rates
echo PASS
