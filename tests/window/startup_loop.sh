#!/usr/bin/env bash
# The real program under Xvfb: the command line, the home folder, the loop's
# rate log and a clean end on SIGTERM.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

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
out=$(timeout 20 "$exe" .); rc=$?
[ $rc -eq 1 ] || fail ". exits $rc"
[[ $out == '"res/levels/." is not a directory!' ]] || fail "not-a-directory line for .: $out"

# A valid level name is checked against the game data folder beside the
# executable, whatever folder the program is started from.
mkdir -p "$work/app"
cp "$exe" "$work/app/"
cp -r "$(dirname "$exe")/game" "$work/app/game"
mkdir -p "$work/app/game/res/levels/Alpha"
(cd "$work" && HOME="$work" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" timeout -s TERM 3 "$work/app/kezmire" Alpha >"$work/alpha.log" 2>&1); rc=$?
[ $rc -eq 124 ] || fail "a valid level name must start the game (status $rc): $(cat "$work/alpha.log")"

mkdir "$work/empty"
cp "$exe" "$work/empty/"
(unset DISPLAY; SDL_VIDEODRIVER= timeout 10 "$work/empty/kezmire" >/dev/null 2>&1); rc=$?
[ $rc -eq 1 ] || fail "no game data exits $rc"

mkdir "$work/home"
HOME="$work/home" KEZMIRE_DEBUG_LOG=1 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c 'echo $$ >"$1"; exec "$2"' _ "$work/pid" "$exe" >"$work/log" 2>&1 &
runner=$!
# The rate is read once loading is over: loading a level holds the loop clock.
after_load() { sed -n '/loading game complete/,$p' "$work/log" 2>/dev/null | grep -c 'fps='; }
for _ in $(seq 1 300); do
  [ "$(after_load)" -ge 2 ] && break
  sleep 0.1
done
pid=$(cat "$work/pid" 2>/dev/null)
[ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || fail "program not running: $(cat "$work/log")"
kill -TERM "$pid"
wait $runner; rc=$?
cat "$work/log"
[ $rc -eq 0 ] || fail "exit status $rc after SIGTERM"
grep -q "TotalRunningTime = [0-9]* seconds" "$work/log" || fail "no TotalRunningTime line"
[ "$(after_load)" -ge 2 ] || fail "no rate line after loading"
ups=$(grep -o 'ups= *[0-9]*' "$work/log" | tail -1 | grep -o '[0-9]*')
[ -n "$ups" ] && [ "$ups" -ge 45 ] && [ "$ups" -le 55 ] || fail "update rate $ups"
mode=$(stat -c %a "$work/home/.Kezmire")
[ "$mode" = 700 ] || fail "home folder mode $mode"
