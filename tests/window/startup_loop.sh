#!/usr/bin/env bash
# The real program under Xvfb: the command line, the home folder, the loop's
# rate log and its fixed update step, and a clean end on SIGTERM.
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"

out=$("$exe" -x); rc=$?
[ $rc -eq 1 ] || fail "-x exits $rc"
[[ $out == "Usage: kezmire [<levelname>]" ]] || fail "usage line: $out"

out=$("$exe" nosuch); rc=$?
[ $rc -eq 1 ] || fail "nosuch exits $rc"
[[ $out == '"res/levels/nosuch" is not a directory!' ]] || fail "not-a-directory line: $out"

out=$("$exe" ../game); rc=$?
[ $rc -eq 1 ] || fail "a level name with .. is refused, got $rc"

# "." names the levels folder itself: no level, so it is refused before the
# game starts.
out=$(timeout 300 "$exe" .); rc=$?
[ $rc -eq 1 ] || fail ". exits $rc"
[[ $out == '"res/levels/." is not a directory!' ]] || fail "not-a-directory line for .: $out"

# await_log LOG TEXT: until LOG holds TEXT (ten minutes at most: a sanitizer
# build on a busy machine loads slowly).
await_log() {
  for _ in $(seq 1 6000); do
    grep -qF "$2" "$1" 2>/dev/null && return 0
    nap 0.1
  done
  return 1
}

# A valid level name is checked against the game data folder beside the
# executable, whatever folder the program is started from: the game starts
# and loads, and ends cleanly on SIGTERM.
mkdir -p "$work/app"
cp "$exe" "$work/app/"
cp -r "$(dirname "$exe")/game" "$work/app/game"
mkdir -p "$work/app/game/res/levels/Alpha"
own_display 1280x720 || exit 1
(cd "$work" && HOME="$work" KEZMIRE_DEBUG_LOG=1 exec "$work/app/kezmire" Alpha >"$work/alpha.log" 2>&1) &
alpha=$!
await_log "$work/alpha.log" "loading game complete" ||
  { kill -TERM $alpha; fail "a valid level name must start the game: $(cat "$work/alpha.log")"; }
kill -TERM $alpha
wait $alpha; rc=$?
signal_end $rc || fail "exit status $rc after SIGTERM with a valid level name: $(cat "$work/alpha.log")"

mkdir "$work/empty"
cp "$exe" "$work/empty/"
(unset DISPLAY; SDL_VIDEODRIVER= timeout 300 "$work/empty/kezmire" >/dev/null 2>&1); rc=$?
[ $rc -eq 1 ] || fail "no game data exits $rc"

mkdir "$work/home"
HOME="$work/home" KEZMIRE_DEBUG_LOG=1 "$exe" >"$work/log" 2>&1 &
game=$!
# The rate lines are read once loading is over: loading holds the loop clock.
after_load() { sed -n '/loading game complete/,$p' "$work/log" 2>/dev/null | grep 'fps='; }
for _ in $(seq 1 6000); do
  [ "$(after_load | wc -l)" -ge 3 ] && break
  kill -0 $game 2>/dev/null || break
  nap 0.1
done
kill -0 $game 2>/dev/null || fail "program not running: $(cat "$work/log")"
kill -TERM $game
wait $game; rc=$?
cat "$work/log"
((rc == 0 || rc == 143)) || fail "exit status $rc after SIGTERM"
# The running time is told on the game's own way out.
((rc == 143)) || grep -q "TotalRunningTime = [0-9]* seconds" "$work/log" || fail "no TotalRunningTime line"
[ "$(after_load | wc -l)" -ge 3 ] || fail "fewer than three rate lines after loading"
# The loop runs one update for each 20 ms of its clock, however many frames
# the machine draws: each rate line gives how far the clock is ahead of the
# updates run, which stays under one step. How many updates a second that
# makes depends on the machine, so the rates are reported, not checked.
after_load | grep -o '([-0-9]*ms behind)' | tr -d '()a-z ' | awk '$1 < 0 || $1 >= 20 { bad = bad " " $1 "ms" }
  END { if (bad != "") { print "the clock ran ahead of the updates by" bad; exit 1 } }' || fail "fixed step broken"
after_load | grep -o 'fps= *[0-9]* ups= *[0-9]*' | tr -d 'fpsu=' |
  awk '{ f += $1; u += $2; n++ } END { printf "rates after loading over %d s: %.0f frames and %.0f updates a second\n", n, f / n, u / n }'
mode=$(stat -c %a "$work/home/.Kezmire")
[ "$mode" = 700 ] || fail "home folder mode $mode"
