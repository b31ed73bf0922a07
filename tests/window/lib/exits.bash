# Sourced after game.bash by the window tests that end the real game from
# outside (a signal, the X server's death) and time how long it takes: the
# game runs as $game with its standard output and error in $work/log ($log).

game=""
log=$work/log
trap '[ -n "$game" ] && kill -KILL "$game" 2>/dev/null; rm -rf "$work"' EXIT

# A save file holding one player, "Player", as the current one.
write_save_with_profile() {
  local record="Player,10,3725,1,Foothold,30,9,53,0,_,_,0"
  field() { printf '%d,%s' "${#1}" "$1"; }
  mkdir -p "$HOME/.Kezmire"
  { field mrpp; field 0; field profile_0; field "$record"; printf ',0.'; } >"$HOME/.Kezmire/pers3.dat"
}

# wait_for_line TEXT SECONDS: until the log holds TEXT (false when the time
# runs out or the game has ended).
wait_for_line() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    grep -qF -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || return 1
    nap 0.05
  done
  return 1
}

now_ms() { date +%s%3N; }

# quit_with_button X Y: clicks the button at picture point (X, Y) until the
# game ends (a click can come while the map still fades in): 20 seconds after
# the first click, 40 after the second, 60 after the third.
quit_with_button() {
  local n deadline
  for n in 1 2 3; do
    move_to "$1" "$2"
    xdotool click 1
    deadline=$((SECONDS + 20 * n))
    while ((SECONDS < deadline)); do
      kill -0 "$game" 2>/dev/null || return 0
      nap 0.1
    done
  done
  return 1
}

# ended_after START: waits for the game to end (killing it after two minutes)
# and sets `elapsed` to the milliseconds from START (a now_ms taken just
# before the game was told to end) to when its end was seen (a tenth of a
# second later at most, on an idle machine) and `status` to its exit status.
# The wait looks rather than starting a process to keep time: a subshell
# stopped as soon as it has started can still hold this shell's EXIT trap,
# and runs it, removing the scratch folder under the test.
ended_after() {
  local start=$1
  game_ended() { ! kill -0 "$game" 2>/dev/null; }
  wait_until 120 game_ended || kill -KILL "$game" 2>/dev/null
  elapsed=$(($(now_ms) - start))
  wait "$game"
  status=$?
  game=""
}
