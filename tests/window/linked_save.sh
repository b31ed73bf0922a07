#!/usr/bin/env bash
# A player who keeps the save and the settings elsewhere (a synced folder)
# behind links in the home folder keeps them there. In the real program
# (1280 x 720, full screen):
# - with pers3.dat a relative link through a chain of two to a save with a
#   player, and config.user.txt a link to a file not made yet, the game tells
#   of the link that leads nowhere (a box and a line), makes the settings
#   file where it leads, and its final save writes the linked save: both
#   links are links still, and no temporary is left anywhere: those a save
#   cut short left beside the link and beside the file it leads to are
#   removed, each told on standard error;
# - with pers3.dat a link that leads nowhere, the game tells so and its
#   first save (Alt+V) makes the file the link names;
# - with pers3.dat a link into a folder no file can be made in, the save
#   that fails is told with the link and where it leads.
#   linked_save.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
log=$work/game.log
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"
saves=$HOME/.Kezmire
sync=$HOME/sync
template=$(dirname "$exe")/game/properties/config.template.txt

start() {
  nohup "$exe" >"$log" 2>&1 &
  game=$!
}
# box_then_map WHAT: an error box shows, is dismissed, and the world map follows.
box_then_map() {
  await_message_box "$game" 300 || die "$1: no error box: $(grep '^Kezmire:' "$log")"
  dismiss_message_box "$work/box-$1.png" || die "$1: the error box stayed after clicks on OK"
  until_shows world_map 300 || die "$1: the world map never showed: $(tail -20 "$log")"
}
# told WHAT LINE: LINE is among the game's lines for the player.
told() {
  grep -qxF "$2" "$log" || die "$1: not told \"$2\": $(grep '^Kezmire:' "$log")"
}
# saved_with_alt_v WHAT: Alt+V stores the vertical sync switch, a save.
saved_with_alt_v() {
  local begun deadline=$((SECONDS + 120))
  begun=$(grep -c 'persisting data' "$log")
  xdotool key alt+v
  until (($(grep -c 'persisting data' "$log") > begun)); do
    ((SECONDS < deadline)) || die "$1: Alt+V saved nothing"
    nap 0.1
  done
}
no_leftovers() {
  local left
  left=$(ls "$saves" "$sync" | grep '\.tmp-')
  [ -z "$left" ] || die "$1: temporaries left: $left"
}

# Links that lead somewhere, and one to a settings file not made yet.
write_save_with_profile
mkdir -p "$sync/deeper"
mv "$saves/pers3.dat" "$sync/deeper/save.dat"
ln -s ../sync/link "$saves/pers3.dat"
ln -s deeper/save.dat "$sync/link"
ln -s "$sync/settings.xml" "$saves/config.user.txt"
printf 'cut short' >"$saves/pers3.dat.tmp-Ab3xZ9"
printf 'cut short' >"$sync/deeper/save.dat.tmp-Cd4yW0"
before=$("$dump" "$saves/pers3.dat" | sed -n 's/^  playtime: //p')
start
box_then_map links
await_updates "$log" "$game" 100 || die "the map does not run"
kill -TERM "$game"
wait "$game"
status=$?
game=
signal_end "$status" || die "exit status $status"
kept="$saves/pers3.dat (a link to $saves/../sync/deeper/save.dat) keeps what was saved before it"
told links "Kezmire: removed $saves/pers3.dat.tmp-Ab3xZ9, left by a save that was cut short; $kept"
told links "Kezmire: removed $saves/../sync/deeper/save.dat.tmp-Cd4yW0, left by a save that was cut short; $kept"
told links "Kezmire: the settings file $saves/config.user.txt is a link that leads nowhere (nothing is at $sync/settings.xml); a new one is made from the template; this run uses the built-in settings"
[ "$(readlink "$saves/pers3.dat")" = ../sync/link ] || die "pers3.dat is no longer the link: $(ls -l "$saves")"
[ "$(readlink "$sync/link")" = deeper/save.dat ] || die "the second link changed: $(ls -l "$sync")"
[ "$(readlink "$saves/config.user.txt")" = "$sync/settings.xml" ] || die "config.user.txt is no longer the link"
cmp -s "$sync/settings.xml" "$template" || die "the settings file was not made where its link leads"
after=$("$dump" "$saves/pers3.dat" | sed -n 's/^  playtime: //p')
[ -n "$after" ] && ((after > before)) || die "the linked save did not get the final save: play time $before, then $after"
no_leftovers links
echo "links stayed links: the final save went to the linked file (play time $before, then $after)"

# A link at pers3.dat that leads nowhere: told, and the first save makes its file.
rm "$sync/deeper/save.dat"
start
box_then_map nowhere
saved_with_alt_v nowhere
end_game
told nowhere "Kezmire: the save file $saves/pers3.dat is a link that leads nowhere (nothing is at $saves/../sync/deeper/save.dat); the game goes on as with no save file, and its saves make that file, through the link"
[ -L "$saves/pers3.dat" ] || die "the link that led nowhere was replaced"
grep -qF '5,vsync' "$sync/deeper/save.dat" || die "the first save did not make the linked file: $(ls -lR "$sync")"
no_leftovers nowhere
echo "a link that led nowhere: told, and the first save made its file"

# A link into a folder where no file can be made (sysfs takes none, even
# from root): the failed save names the link and where it leads.
rm "$saves/pers3.dat"
ln -s /sys/kezmire-pers3.dat "$saves/pers3.dat"
start
box_then_map unwritable
xdotool key alt+v
await_message_box "$game" 120 || die "unwritable: no box for the failed save: $(grep '^Kezmire:' "$log")"
dismiss_message_box "$work/box-failed.png" || die "unwritable: the box stayed after clicks on OK"
end_game
told unwritable "Kezmire: the game could not be saved to $saves/pers3.dat (a link to /sys/kezmire-pers3.dat): the permissions there do not allow it; nothing is saved there yet"
[ "$(readlink "$saves/pers3.dat")" = /sys/kezmire-pers3.dat ] || die "the link into sysfs changed"
echo "linked save window test passed"
