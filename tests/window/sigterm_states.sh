#!/usr/bin/env bash
# SIGTERM ends the real game in each of four states: while it loads, while a
# movie plays, in a level and with a dialog open. Each time the save file is
# whole afterwards and still holds what it held.
#   sigterm_states.sh <kezmire> <build folder>
# Each state is reached by waiting for it (a log line, or the dialog's pixels).
# The game sees the signal at once and saves within a step or a frame; if it
# is still busy when its grace time (0.75 s) runs out, its watchdog ends it
# anyway. How long the kernel then takes to reclaim the process depends on
# how busy the machine is, so the time is printed, not checked: the status
# tells the two ends apart from a game that keeps running (the fault this
# guards against), which is killed after two minutes and fails.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"


# terminate STATE: sends SIGTERM and checks the status.
terminate() {
  local start
  start=$(now_ms)
  kill -TERM "$game"
  ended_after "$start"
  echo "$1: ended ${elapsed} ms after SIGTERM with status $status"
  signal_end "$status" || fail "$1: exit status $status: $(tail -5 "$work/log")"
}

# profile_kept STATE: the save file reads as it did, but for the play time.
profile_kept() {
  local after
  after=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "$1: the save file is unreadable: $after"
  diff <(grep -v '^  playtime:' <<<"$before") <(grep -v '^  playtime:' <<<"$after") >/dev/null ||
    fail "$1: the save file changed: $after"
}

write_save_with_profile
before=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "the dump refuses the hand-written save file"

# Loading: the world map and its movies are still being read.
start_game
wait_for_line 'loading game (version' 600 || fail "loading never started: $(tail -20 "$work/log")"
grep -qF 'loading game complete' "$work/log" && fail "loading was over before the signal could be sent"
terminate loading
profile_kept loading

# A movie: the start movies play over the world map once it has loaded.
start_game
wait_for_line 'loading game complete' 300 || fail "the game did not finish loading: $(tail -20 "$work/log")"
wait_for_line "' plays" 300 || fail "no movie played: $(tail -20 "$work/log")"
terminate movie
profile_kept movie

# A level, started from the command line.
start_game Foothold
wait_for_line "playing level 'Foothold'" 300 || fail "the level never started: $(tail -20 "$work/log")"
terminate level
profile_kept level

# A dialog: with no player yet, a click on island 1 asks for a name.
rm "$HOME/.Kezmire/pers3.dat"
printf '11,countrycode2,de,0.' >"$HOME/.Kezmire/pers3.dat"
saved=$(cat "$HOME/.Kezmire/pers3.dat")
start_game
wait_for_line 'loading game complete' 300 || fail "the game did not finish loading: $(tail -20 "$work/log")"
until_shows world_map 300 || fail "the world map never showed"
click_until 290 420 name_dialog 6 10 || fail "no name dialog after clicks on island 1"
terminate dialog
[ "$(cat "$HOME/.Kezmire/pers3.dat")" = "$saved" ] || fail "dialog: the save file changed"

echo "sigterm window test passed"
