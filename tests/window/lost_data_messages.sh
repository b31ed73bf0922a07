#!/usr/bin/env bash
# The real program, with the debug log off, tells the player on standard
# error in one line (file and reason) what loses their data or refuses a file:
# a home folder it cannot make or that is not a folder (a file, a named pipe,
# a link that leads nowhere; also in an error box, with a screen), a save it
# cannot write (also in an error box they dismiss), a level file it cannot
# read.
#   lost_data_messages.sh <kezmire> <build folder>
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
unset KEZMIRE_DEBUG_LOG

# A home folder that cannot be made, or something else at its name, ends the
# program before any window, the path and the reason told.
# home_folder_fails HOME LINE: the program on HOME ends so, saying LINE.
home_folder_fails() {
  (unset DISPLAY; HOME=$1 SDL_VIDEODRIVER=dummy timeout 300 "$exe" >"$work/out" 2>"$work/err"); rc=$?
  [ $rc -eq 1 ] || fail "home $1: the program exits $rc"
  [ "$(cat "$work/err")" = "Kezmire: the home folder $1/.Kezmire/ $2; the game cannot start without it" ] ||
    fail "home $1: the line: $(cat "$work/err")"
}
home_folder_fails "$work/nowhere/deeper" "cannot be made: there is no folder $work/nowhere/deeper to make it in"
mkdir -p "$work/file" "$work/fifo" "$work/dangling"
printf 'notes' >"$work/file/.Kezmire"
mkfifo "$work/fifo/.Kezmire"
ln -s "$work/gone" "$work/dangling/.Kezmire"
home_folder_fails "$work/file" "is not a folder: a file is there"
home_folder_fails "$work/fifo" "is not a folder: a named pipe is there"
home_folder_fails "$work/dangling" "is not a folder: a link that leads nowhere is there"
[ -e "$work/gone" ] && fail "the link at .Kezmire was followed"
# With a screen, the same in an error box, which the player dismisses.
HOME=$work/file "$exe" >"$work/out" 2>"$work/err" &
game=$!
box_title="Cannot create home directory"
await_message_box "$game" 300 || fail "no error box for a file at .Kezmire: $(cat "$work/err")"
dismiss_message_box "$work/not-a-folder.png" || fail "the error box stayed after clicks on OK"
box_title=
wait "$game"
rc=$?
game=
[ $rc -eq 1 ] || fail "a file at .Kezmire: the program exits $rc after its box"

# game_shows CHECK SECONDS: until_shows while the game runs.
game_shows() {
  local start=$SECONDS
  while ((SECONDS - start < $2)); do
    kill -0 "$game" 2>/dev/null || return 1
    snap && "$1" && return 0
    nap 0.3
  done
  return 1
}
# A save that cannot be written: the game's last save, at the end the player
# asks for with the map's Quit button, meets a disk with no room for the save
# (for this process: files cannot grow past a size limit, whose signal the
# game ignores, so writing fails with "File too large"; its output goes
# through a pipe, which the limit does not touch). The player is told in an
# error box too, the earlier save stays whole and no temporary is left.
# (Not a signal: a machine busy enough can run out the signal's grace time
# before that save.)
write_save_with_profile
cp "$(dirname "$exe")/game/properties/config.template.txt" "$HOME/.Kezmire/config.user.txt"
before=$(cat "$HOME/.Kezmire/pers3.dat")
(ulimit -f 0; exec "$exe") > >(cat >"$work/log") 2>&1 &
game=$!
game_shows world_map 300 || fail "the world map never showed: $(cat "$work/log")"
message_box >/dev/null && fail "an error box before the save: $(cat "$work/log")"
click_until_box 1000 685 || fail "no error box for the lost save: $(cat "$work/log")"
dismiss_message_box "$work/save-failed.png" || fail "the error box stayed after clicks on OK"
ended_after "$(now_ms)"
grep -qxF "Kezmire: the game could not be saved to $HOME/.Kezmire/pers3.dat: it would be larger than the system lets this game write; the save there from before is kept as it was" "$work/log" ||
  fail "no line for the lost save: $(cat "$work/log")"
[ "$status" -eq 0 ] || fail "the game ended with status $status after the lost save"
[ "$(cat "$HOME/.Kezmire/pers3.dat")" = "$before" ] || fail "the earlier save changed"
ls "$HOME/.Kezmire/" | grep -q 'tmp' && fail "a temporary file was left: $(ls "$HOME/.Kezmire/")"

# A level file that cannot be read: the level plays as its scene alone.
mkdir -p "$work/app"
cp "$exe" "$work/app/"
cp -r "$(dirname "$exe")/game" "$work/app/game"
printf '<level ballsrequired="2">\n<BallInstance type="Drained"' >"$work/app/game/res/levels/Foothold/Foothold.level"
"$work/app/kezmire" Foothold >"$work/log" 2>&1 &
game=$!
line="Kezmire: the level file res/levels/Foothold/Foothold.level could not be read: Error parsing Element. (line 2)"
wait_for_line "$line" 300 || fail "no line for the unreadable level: $(cat "$work/log")"
kill -TERM "$game"
ended_after "$(now_ms)"
[ "$(grep -c '^Kezmire: the level file' "$work/log")" -eq 1 ] || fail "not one line for the level: $(cat "$work/log")"
echo "lost data messages window test passed"
