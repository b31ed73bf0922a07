#!/usr/bin/env bash
# No end the game gives itself cuts a save short: on a disk so slow that a
# save takes longer than the grace time after SIGTERM (every fsync of the
# game held back 1.5 s by strace, two of them in each save), the real game
# (1280 x 720, full screen)
# - ended while a save is under way (Alt+V stores the vertical sync switch)
#   writes that save whole first;
# - ended while it plays writes its final save (the player's play time) whole
#   before it ends;
# and neither leaves a temporary file beside the save.
#   final_save_slow_disk.sh <kezmire> <build folder>
# The final save starts when the game has left its main loop; on a machine so
# busy that the grace time runs out before that, the watchdog ends the game
# before any save is under way (as it must: nothing is being written), and the
# end is tried again.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"
command -v strace >/dev/null || fail "no strace: scripts/install-deps installs it"
saves=$HOME/.Kezmire
fsync_delay_us=1500000

# start_slow [LEVEL]: the game under strace, every fsync held back; $game is
# the game's own process, $tracer the strace that waits for it.
start_slow() {
  rm -f "$work/pid"
  strace -f -qq -o /dev/null --seccomp-bpf -e trace=fsync -e inject=fsync:delay_enter=$fsync_delay_us -- \
    bash -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$exe" "$@" >"$log" 2>&1 &
  tracer=$!
  for _ in $(seq 1 600); do
    [ -s "$work/pid" ] && break
    nap 0.1
  done
  game=$(cat "$work/pid" 2>/dev/null) || fail "the game never started under strace"
}
saves_begun() { grep -c 'persisting data' "$log"; }
# terminate WHAT: SIGTERM to the game; waits for its end and checks its status.
terminate() {
  local deadline=$((SECONDS + 120))
  kill -TERM "$game"
  while kill -0 "$game" 2>/dev/null && ((SECONDS < deadline)); do nap 0.1; done
  kill -KILL "$game" 2>/dev/null
  wait "$tracer"
  status=$?
  game=""
  signal_end "$status" || fail "$1: exit status $status: $(tail -5 "$log")"
  grep '^Kezmire:' "$log"
}
# whole WHAT: the save file reads to its end, and nothing is left beside it.
whole() {
  local leftover
  leftover=$(ls "$saves" | grep 'pers3\.dat\.')
  [ -z "$leftover" ] || fail "$1: left beside the save: $leftover"
  "$dump" "$saves/pers3.dat" >"$work/dump" 2>&1 || fail "$1: the save file cannot be read: $(cat "$work/dump")"
  grep -q 'damaged' "$work/dump" && fail "$1: the save file is damaged: $(cat "$work/dump")"
  return 0
}
playtime() { "$dump" "$saves/pers3.dat" | sed -n 's/^  playtime: //p'; }

write_save_with_profile
cp "$(dirname "$exe")/game/properties/config.template.txt" "$saves/config.user.txt"

# A save under way when the signal comes.
start_slow Foothold
wait_for_line "playing level 'Foothold'" 300 || fail "the level never started: $(tail -20 "$log")"
begun=$(saves_begun)
xdotool key alt+v
deadline=$((SECONDS + 120))
until (($(saves_begun) > begun)); do
  ((SECONDS < deadline)) || fail "Alt+V saved nothing: $(tail -20 "$log")"
  nap 0.05
done
terminate "a save under way"
whole "a save under way"
grep -qF '5,vsync5,false' "$saves/pers3.dat" || fail "the save under way never landed: $(cat "$saves/pers3.dat")"
echo "a save under way when the signal came was written whole"

# The final save.
for try in 1 2 3 4; do
  before=$(playtime)
  start_slow Foothold
  wait_for_line "playing level 'Foothold'" 300 || fail "the level never started: $(tail -20 "$log")"
  await_updates "$log" "$game" 100 || fail "the level does not run: $(tail -20 "$log")"
  begun=$(saves_begun)
  terminate "the final save"
  whole "the final save"
  if (($(saves_begun) == begun)); then
    echo "try $try: the watchdog ended the game before its final save began"
    continue
  fi
  after=$(playtime)
  ((after > before)) || fail "the final save never landed: play time $before before, $after after"
  echo "the final save was written whole: play time $before, then $after"
  echo "final save on a slow disk window test passed"
  exit 0
done
fail "in four tries, the game never began its final save before the watchdog ended it"
