#!/usr/bin/env bash
# No mix of the home folder's mode and the state of its game.lock lets two
# games both save without a word. The real program, run as an unprivileged
# player (root opens any folder and file, whatever the modes say): with
# game.lock absent, a link that leads nowhere and another user's file, and
# the folder's mode changed between two games' starts over every pair of
# 0700, 0500, 0300 and 0100, either the second game is refused (status 1), or
# both play on. Then, the folder writable again, the player quits both on the
# world map, each saving as it ends: at most one of those saves lands without
# a word, and one that does not land says, in a box and on standard error,
# that another game holds the folder or has saved there since. The three states of game.lock run side
# by side, each on a screen of its own.
#   lock_mixes.sh <kezmire> <build folder>
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/picture.bash"
[ -n "${TRACE:-}" ] && set -x
export KEZMIRE_DEBUG_LOG=1
template=$(dirname "$exe")/game/properties/config.template.txt

((EUID == 0)) || skip "needs root to play as another user and to leave a file of its own at game.lock"
command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || skip "no setpriv or no user nobody"
as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# The player's homes lie in the scratch folder, which they may pass through.
chmod 0711 "$work"

# A save holding one player, "Player", as the current one (every end of the
# game saves her play time), and the game in a window: a full-screen game
# holds the pointer, and no click would reach a second game's box.
save_with_profile() {
  local record="Player,10,3725,1,Foothold,30,9,53,0,_,_,0"
  field() { printf '%d,%s' "${#1}" "$1"; }
  { field fullscreen; field false; field mrpp; field 0; field profile_0; field "$record"; printf ',0.'; } >"$1"
}

# One state of game.lock, on a screen of its own; the games that still run
# end with the shell that started them. Only its jobs not yet waited for are
# killed: a process id of a game that has ended may name another process by
# then, of another test or another state's run.
mixes_with_lock_file() {
  local state=$1 first second
  own_display 1700x950 || exit 1
  trap 'kill_running_games; stop_display' EXIT
  for first in 0700 0500 0300 0100; do
    for second in 0700 0500 0300 0100; do
      mix "$state" "$first" "$second" || exit 1
    done
  done
}

# start HOME LOG: a game of the player's on HOME (1600 x 900 in a window),
# its output in LOG; its process id in $started.
start() {
  : >"$2"
  HOME=$1 XAUTHORITY=$1/auth nohup "${as_player[@]}" "$exe" >"$2" 2>&1 &
  started=$!
}

# kill_running_games: SIGKILL to the games this shell started and has not
# waited for, which wait then reaps.
kill_running_games() {
  local running
  running=$(jobs -p)
  [ -n "$running" ] && kill -KILL $running 2>/dev/null
  wait 2>/dev/null
}

# game_said PID LOG PATTERN SECONDS: until LOG holds a line that matches
# PATTERN (true), or the game PID has ended or the time has run out (false,
# with LOG's last lines in $outcome).
game_said() {
  local deadline=$((SECONDS + $4))
  until grep -q "$3" "$2"; do
    kill -0 "$1" 2>/dev/null && ((SECONDS < deadline)) || { outcome=$(tail -5 "$2"); return 1; }
    nap 0.2
  done
}

# took_its_place PID LOG: waits until the game PID has taken what it could
# of the folder's locks (its error box dismissed, where it shows one), and
# sets $outcome to "refused" (it has ended, as a refused game does) or
# "plays"; false, with why in $outcome, when it did neither.
took_its_place() {
  local pid=$1 log=$2 rc
  game_said "$pid" "$log" 'already running\|cannot be locked\|home folder .* locked (' 300 ||
    { outcome="no lock taken: $outcome"; return 1; }
  if grep -q 'already running\|cannot be locked' "$log"; then
    await_message_box "$pid" 300 || { outcome="no error box: $(grep '^Kezmire:' "$log")"; return 1; }
    dismiss_message_box "$log.png" || { outcome="the error box stayed after clicks on OK"; return 1; }
  fi
  outcome=plays
  grep -q 'already running' "$log" || return 0
  wait "$pid"
  rc=$?
  outcome=refused
  ((rc == 1)) || { outcome="refused, but ended with status $rc"; return 1; }
}

# quit_saving PID LOG: once the game PID plays on the world map, quits it
# with the map's Quit button (a quit that no grace time cuts short), which
# saves the player's play time, and sets $outcome to "saved" when that save
# landed without a word, "told" when it did not and the player was told (the
# error box that says so dismissed); false, with why in $outcome, when the
# game did not end so. Both games' windows lie at the same place: the Quit
# button that shows is the one of the game on top, the last that opened.
quit_saving() {
  local pid=$1 log=$2 rc
  game_said "$pid" "$log" 'loading game complete' 600 || { outcome="never loaded: $outcome"; return 1; }
  # The world map in play, past the work that follows the load.
  await_updates "$log" "$pid" 50 600 || { outcome="did not play on: $(tail -5 "$log")"; return 1; }
  for _ in 1 2 3 4 5; do
    move_to 1000 685
    xdotool click 1
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break 2
      if message_box >/dev/null; then
        dismiss_message_box "$log.save.png" || { outcome="the error box stayed after clicks on OK"; return 1; }
      fi
      nap 0.1
    done
  done
  kill -0 "$pid" 2>/dev/null && { outcome="the Quit button did not end it: $(tail -5 "$log")"; return 1; }
  wait "$pid"
  rc=$?
  ((rc == 0)) || { outcome="ended with status $rc: $(grep '^Kezmire:' "$log")"; return 1; }
  if ! grep -q 'persisting data' "$log"; then
    outcome="did not save"
    return 1
  fi
  outcome=saved
  grep -q '^Kezmire: the game could not be saved to' "$log" && outcome=told
  return 0
}

# failed_mix WHY: says so, and ends the games that still run.
failed_mix() {
  echo "FAIL: $1"
  kill_running_games
}

# mix STATE FIRST SECOND: a fresh home of the player's, game.lock in STATE,
# the folder in mode FIRST for the first game's start and SECOND for the
# second's.
mix() {
  local state=$1 what="game.lock $1, modes $2 then $3" home saves first second one two log
  home=$work/$1-$2-$3
  saves=$home/.Kezmire
  mkdir -p "$saves"
  save_with_profile "$saves/pers3.dat"
  cp "$template" "$saves/config.user.txt"
  cp "$XAUTHORITY" "$home/auth"
  chown -R nobody:nogroup "$home"
  case $state in
    absent) ;;
    dangling) ln -s "$home/nothing" "$saves/game.lock" ;;
    foreign) install -m 0600 /dev/null "$saves/game.lock" ;;
  esac
  chmod "$2" "$saves"
  start "$home" "$home/first.log"
  first=$started
  took_its_place "$first" "$home/first.log" && [ "$outcome" = plays ] ||
    { failed_mix "$what: the first game: $outcome"; return 1; }
  # Its window shows before the second game's box, which stays on top.
  find_window 300 >/dev/null || { failed_mix "$what: the first game's window never showed"; return 1; }
  chmod "$3" "$saves"
  start "$home" "$home/second.log"
  second=$started
  took_its_place "$second" "$home/second.log" || { failed_mix "$what: the second game: $outcome"; return 1; }
  chmod 0700 "$saves"
  if [ "$outcome" = refused ]; then
    kill -TERM "$first"
    wait "$first"
    echo "$what: the second game was refused"
    return 0
  fi
  quit_saving "$second" "$home/second.log" || { failed_mix "$what: the second game $outcome"; return 1; }
  two=$outcome
  quit_saving "$first" "$home/first.log" || { failed_mix "$what: the first game $outcome"; return 1; }
  one=$outcome
  if [ "$one" = saved ] && [ "$two" = saved ]; then
    failed_mix "$what: both games saved without a word"
    return 1
  fi
  for log in "$home/first.log" "$home/second.log"; do
    grep '^Kezmire: the game could not be saved to' "$log" | grep -vqF "another game" &&
      { failed_mix "$what: $(grep '^Kezmire:' "$log")"; return 1; }
  done
  [ -e "$home/nothing" ] && { failed_mix "$what: the link at game.lock was followed"; return 1; }
  echo "$what: both played; the first game's last save: $one, the second's: $two"
}

runs=()
for state in absent dangling foreign; do
  mixes_with_lock_file "$state" >"$work/$state.out" 2>&1 &
  runs+=($!)
done
failed=0
for run in "${runs[@]}"; do wait "$run" || failed=1; done
cat "$work"/absent.out "$work"/dangling.out "$work"/foreign.out
((failed == 0)) || fail "two games saved without a word, or a game did not start as it should"
grep -q 'both played' "$work"/*.out || fail "no mix where both games played"
echo "lock mixes window test passed"
