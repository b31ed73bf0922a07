#!/usr/bin/env bash
# The X server goes away under the running game: the game ends on its own,
# with status 1 and a line on standard error, and the save file is as it was.
#   display_lost.sh <kezmire> <build folder>
# The game waits on its connection and ends the moment the server hangs up.
# How long the kernel then takes to reclaim the process depends on how busy
# the machine is, so the time is printed, not checked: the game's own end
# (status 1, after its line) tells it apart from a game spinning on the dead
# connection (the fault this guards against), which is killed after two
# minutes and fails.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
dump=$build/kezmire_profiledump

write_save_with_profile
before=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "the dump refuses the hand-written save file"

KEZMIRE_DEBUG_LOG=1 "$exe" >"$work/log" 2>&1 &
game=$!
wait_for_line 'loading game complete' 300 || fail "the game did not finish loading: $(tail -20 "$work/log")"

# The X server of this test's own display.
xserver=$(cat "$kezmire_display_dir/pid")
[ -n "$xserver" ] && kill -0 "$xserver" || fail "no X server for $DISPLAY"
killed=$(now_ms)
kill -KILL "$xserver"
# The server's sockets close as it dies, which a busy machine may put off: the
# time runs from its death, seen as its zombie state (its parent waits on this
# script) or its absence.
server_dead() { [ ! -e "/proc/$xserver" ] || [ "$(cut -d' ' -f3 "/proc/$xserver/stat" 2>/dev/null)" = Z ]; }
wait_until 120 server_dead || fail "the X server did not die"
died=$(now_ms)
ended_after "$died"
echo "the X server died $((died - killed)) ms after SIGKILL; the game ended ${elapsed} ms later, with status $status"
[ "$status" -eq 1 ] || fail "status $status after losing the display"
grep -q '^Kezmire: the connection to the display was lost; the game ends$' "$work/log" ||
  fail "no line for the lost display: $(tail -5 "$work/log")"
after=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "the save file is unreadable after the display went"
[ "$before" = "$after" ] || fail "the save file changed: $after"
echo "display lost window test passed"
