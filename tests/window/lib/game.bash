# Sourced by the window tests that run the game itself, with the screen size
# (WxH) as its argument, always given (a script sourcing it without one would
# hand it its own first argument): a private display of that size,
# the viewer helpers, the debug log on, and the game's process in $game
# (its output in $log), ended when the test ends.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
own_display "$1" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/viewer.bash"
[ -n "${TRACE:-}" ] && set -x
export KEZMIRE_DEBUG_LOG=1

game=
log=$work/game.log
shot=$work/shot.ppm
# stop_game: ends the running game, if any, and waits for it.
stop_game() { [ -n "$game" ] && kill -TERM "$game" 2>/dev/null && wait "$game"; game=; }
trap 'stop_game; stop_display; rm -rf "$work"' EXIT
# show_logs: the game log's last lines without the once-a-second rate lines;
# KEEP=<folder> keeps the screenshots and the log of a failed run.
show_logs() {
  echo "--- game log"
  grep -v 'fps=\|^DEBUG: [0-9]*/[0-9]*$' "$log" 2>/dev/null | tail -40
  [ -n "${KEEP:-}" ] && cp "$work"/*.png "$work"/*.ppm "$log" "$KEEP"/ 2>/dev/null
}
# die MESSAGE: ends the game, shows its log and fails the test.
die() {
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  show_logs
  fail "$@"
}

# start_level LEVEL [ARGS...]: the game started straight into LEVEL; waits
# (ten minutes at most) until it plays it.
start_level() {
  nohup "$exe" "$@" >"$log" 2>&1 &
  game=$!
  AWAIT_TRIES=6000 await "$log" "playing level '$1'"
}

# player_lines: the game's lines for the player in $log, without the one its
# watchdog adds when a busy machine keeps the game from ending within the
# grace time after a signal.
player_lines() {
  grep '^Kezmire:' "$log" | grep -v '^Kezmire: still busy when the time to end after the signal ran out'
}

# end_game: SIGTERM to the game, which must end as it ends on a signal.
end_game() {
  local rc
  kill -TERM "$game"
  wait "$game"
  rc=$?
  game=
  signal_end $rc || die "exit status $rc"
}

# shot_until CHECK [TRIES]: screenshots into $shot, a third of a second
# apart, until CHECK holds for one (true) or the tries run out (false).
shot_until() {
  for _ in $(seq 1 "${2:-150}"); do
    import -window root "$shot"
    "$1" "$shot" && return 0
    nap 0.3
  done
  return 1
}

# refused_end WHAT PID OUTPUT FOLDER: waits for the program PID (its output in
# OUTPUT) and fails unless it ended as one refused by the lock of the home
# folder FOLDER: status 1 and the line for the player.
refused_end() {
  local rc
  wait "$2"
  rc=$?
  ((rc == 1)) || die "$1 ended with status $rc: $(cat "$3")"
  grep -qxF "Kezmire: the game is already running with the home folder $4; this one ends without touching the save there" \
    "$3" || die "$1: no line for the player: $(cat "$3")"
}
