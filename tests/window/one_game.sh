#!/usr/bin/env bash
# One game per home folder, in the real program in a 1600 x 900 window on a
# 1700 x 950 screen (a game in full screen holds the pointer, so a second
# one is started beside a windowed one, as from a desktop menu): a second game
# started on the home folder of a running one tells the player in an error
# box and on standard error that the game is already running, and ends with
# status 1 without touching the save; the player named in the first game
# survives both games quitting, whichever ends first. A game ended by kill -9
# leaves the folder to the next.
#   one_game.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1700x950
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/play.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"
saves=$HOME/.Kezmire
second=

# first_game NAME: a first run in a window on a fresh home folder, its player
# named NAME (which saves at once); it plays on on island 1's map.
first_game() {
  stop_game
  rm -rf "$saves"
  mkdir -p "$saves"
  printf '10,fullscreen5,false,0.' >"$saves/pers3.dat"
  start_game
  await "$log" 'loading game complete'
  until_shows world_map 300 || die "the world map never showed"
  name_first_player "$1" || die "$reason"
  until_shows island_map 300 || die "island 1's map never showed"
}
# second_game: a second game on the same home folder, until its error box shows.
second_game() {
  start_logged "$work/second.log" "$exe"
  second=$!
  await_message_box "$second" 300 || die "no error box from the second game: $(cat "$work/second.log")"
}
# second_refused: the second game, its box dismissed, has ended as a refused one.
second_refused() {
  refused_end "the second game" "$second" "$work/second.log" "$saves/"
  second=
}
# saved_player NAME: the save holds NAME in slot 0, the current player.
saved_player() {
  local saved
  saved=$("$dump" "$saves/pers3.dat") || fail "no readable save file: $saved"
  grep -qx 'mrpp: 0' <<<"$saved" && sed -n '/^profile_0:/,/^profile_1/p' <<<"$saved" | grep -qx "  name: $1" ||
    fail "the save lost $1: $saved"
}
trap '[ -n "$second" ] && kill -KILL "$second" 2>/dev/null; stop_game; stop_display; rm -rf "$work"' EXIT

# The second game ends first.
first_game Ann
before=$(md5sum <"$saves/pers3.dat")
second_game
dismiss_message_box "$work/second_box.png" || die "the error box stayed after clicks on OK"
second_refused
[ "$(md5sum <"$saves/pers3.dat")" = "$before" ] || die "the second game touched the save"
end_game
saved_player Ann

# The first game ends while the second one's box still shows.
first_game Bea
second_game
end_game
after_first=$(md5sum <"$saves/pers3.dat")
dismiss_message_box "$work/second_box_alone.png" || fail "the error box stayed after clicks on OK"
second_refused
[ "$(md5sum <"$saves/pers3.dat")" = "$after_first" ] || fail "the second game touched the save"
saved_player Bea

# kill -9 leaves no lock behind: the next game starts.
start_game
await "$log" 'loading game complete'
kill -KILL "$game"
wait "$game"
game=
start_game
await "$log" 'loading game complete'
grep -q 'already running' "$log" && die "refused after the last game was killed"
end_game
saved_player Bea
echo "one game window test passed"
