#!/usr/bin/env bash
# The real program with a hand-written save file: a profile whose tower holds
# 200 balls is recounted at start-up, and SIGTERM leaves the profile intact in
# the save file with the seconds played added to its play time (when the
# game reaches its final save within the signal's grace time).
#   profile_playtime.sh <kezmire> <build folder>
exe=$1
build=$2
dump=$build/kezmire_profiledump
source "$(dirname "$0")/lib/common.bash"
export LC_ALL=C

[ -x "$dump" ] || fail "no profile dump tool at $dump"

# The tower: 200 ball records, two rows of 100.
tower=""
for i in $(seq 0 199); do
  [ -n "$tower" ] && tower+=":"
  tower+="b:Drained:$(( (i % 100) * 10 - 500 )):$(( 100 + (i / 100) * 100 )):0:0"
done
record="Player,10,3725,1,Foothold,30,9,53,1,Stilts,_$tower,_abc123,4"
field() { printf '%d,%s' "${#1}" "$1"; }
mkdir -p "$HOME/.Kezmire"
{ field mrpp; field 0; field profile_0; field "$record"; printf ',0.'; } >"$HOME/.Kezmire/pers3.dat"

before=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "the dump refuses the hand-written save file"
grep -qx '  towerballs: 200' <<<"$before" || fail "hand-written tower is not 200 balls: $before"
grep -qx '  playtime: 3725' <<<"$before" || fail "hand-written play time: $before"

own_display 1280x720 || exit 1
started=$(date +%s.%N)
KEZMIRE_DEBUG_LOG=1 "$exe" >"$work/log" 2>&1 &
pid=$!
# The rates of the whole seconds after loading (the first line after it also
# counts updates from before): each at most the updates run in its second,
# which is a little more than one.
after_load() { sed -n '/loading game complete/,$p' "$work/log" | grep -o 'ups= *[0-9]*' | tail -n +2 | tr -d 'ups= '; }
loaded=""
for _ in $(seq 1 6000); do
  if [ -z "$loaded" ] && grep -q 'loading game complete' "$work/log" 2>/dev/null; then loaded=$(date +%s.%N); fi
  # Three seconds of play on the loop clock, over three rate lines or more.
  [ -n "$loaded" ] && after_load | awk '{ u += $1; n++ } END { exit !(n >= 3 && u >= 150) }' && break
  kill -0 "$pid" 2>/dev/null || break
  nap 0.1
done
[ -n "$loaded" ] || fail "the game did not finish loading: $(cat "$work/log")"
kill -0 "$pid" 2>/dev/null || fail "program not running: $(cat "$work/log")"
stopped=$(date +%s.%N)
kill -TERM "$pid"
wait $pid; rc=$?
ended=$(date +%s.%N)
signal_end $rc || fail "exit status $rc after SIGTERM: $(cat "$work/log")"
updates=$(after_load | awk '{ u += $1 } END { print u + 0 }')

for line in "Recalculating RezC balls for profile 'Player'..." \
            "  Level 'Foothold': 30 collected - " \
            "Total balls at RezC is 200; should be "; do
  grep -qF "$line" "$work/log" || fail "no recount line '$line' in: $(grep -i rezc "$work/log")"
done
# The record holds the stats key: neither it nor the record reaches the log.
! grep -q 'abc123' "$work/log" || fail "the stats key was logged"

after=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "the save file is unreadable after the run"
grep -v "^  tower:" <<<"$after"
# Everything but the play time is as written (the recount owed no ball).
diff <(grep -v '^  playtime:' <<<"$before") <(grep -v '^  playtime:' <<<"$after") || fail "the profile changed"
played=$(sed -n 's/^  playtime: //p' <<<"$after")
if ((rc != 0)); then
  # The watchdog ended a game too busy to reach its final save: the file
  # holds the play time of its last save, never less.
  ((played >= 3725)) || fail "play time fell to $played"
  echo "the watchdog ended the game before its final save; play time $played"
  exit 0
fi
# Play time runs on the loop clock, which stands still while levels and
# movies load: it is at least the 20 ms of each update run after loading (the
# profile keeps whole seconds) and at most the whole run.
raised=$(( played - 3725 ))
echo "play time raised by $raised s over a run of $started .. $ended, loaded at $loaded, stopped at $stopped," \
  "with $updates updates or more after loading"
awk -v r="$raised" -v u="$updates" -v s="$started" -v e="$ended" \
  'BEGIN { exit !(r >= int(u * 0.02) - 1 && r <= e - s + 1) }' || fail "play time raised by $raised s"
