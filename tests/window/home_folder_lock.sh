#!/usr/bin/env bash
# One game per home folder whatever lies at game.lock, in the real program on
# a 1700 x 950 screen, each first game in a 1600 x 900 window (a full-screen
# game holds the pointer, and no click would reach a second program's box):
# - with game.lock a folder, a link (never followed: the first game puts a
#   lock file of its own in its place) and a file that cannot be written, a
#   second game (and a probe that stores settings) is refused with status 1
#   once its box is dismissed, the save untouched, and leaves the temporaries
#   beside the save alone;
# - a game ended by SIGTERM while its error box shows leaves no box behind,
#   and the next game on the folder starts; it removes what saves cut short
#   left (and nothing that only looks alike);
# - a game that can lock nothing (run as an unprivileged user where the test
#   can) plays on and tells the player;
# - with the folder's mode changed while a game of that user plays (0700 to
#   0300, and back), a second game of theirs is refused.
#   home_folder_lock.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1700x950
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
saves=$HOME/.Kezmire
windowed_save='10,fullscreen5,false,0.'
second=
box=
# An immutable game.lock must lose that before the scratch folder can go.
trap '[ -n "$second" ] && kill -KILL "$second" 2>/dev/null; [ -n "$box" ] && kill -KILL "$box" 2>/dev/null
  chattr -i "$saves/game.lock" 2>/dev/null; stop_game; stop_display; rm -rf "$work"' EXIT

# fresh_home SAVE: a home folder holding only SAVE as pers3.dat.
fresh_home() {
  chattr -i "$saves/game.lock" 2>/dev/null
  rm -rf "$saves"
  mkdir -p "$saves"
  printf '%s' "$1" >"$saves/pers3.dat"
}
# live PID: whether the process runs (a zombie does not).
live() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
# refused WHAT PROGRAM...: PROGRAM, started on the folder of the running
# game, is refused: its box shows, and once dismissed it ends with status 1
# and tells the player on standard error.
refused() {
  local what=$1 deadline=$((SECONDS + 300))
  shift
  start_logged "$work/second.log" "$@"
  second=$!
  until message_box >/dev/null; do
    grep -q 'loading game (version' "$work/second.log" && die "$what was not refused: $(cat "$work/second.log")"
    kill -0 "$second" 2>/dev/null && ((SECONDS < deadline)) || die "$what: no error box: $(cat "$work/second.log")"
    nap 0.2
  done
  grep -q 'already running' "$work/second.log" || die "$what: a box, but not a refusal: $(cat "$work/second.log")"
  dismiss_message_box "$work/refused.png" || die "$what: the error box stayed after clicks on OK"
  refused_end "$what" "$second" "$work/second.log" "$saves/"
  second=
}

# game.lock as a folder, a link (which no game may follow) and a file that
# cannot be written. Root writes files whatever their mode, so there an
# immutable file stands for one that cannot be written (where the file system
# has no such flag, that state is skipped).
for state in folder link unwritable; do
  fresh_home "$windowed_save"
  case $state in
    folder) mkdir "$saves/game.lock" ;;
    link) ln -s "$work/elsewhere" "$saves/game.lock" ;;
    unwritable)
      : >"$saves/game.lock"
      chmod 0400 "$saves/game.lock"
      if ((EUID == 0)) && ! chattr +i "$saves/game.lock" 2>/dev/null; then
        echo "game.lock unwritable: skipped (the file system here cannot make a file immutable)"
        continue
      fi ;;
  esac
  start_game
  find_window 300 >/dev/null || die "$state: the first game's window never showed"
  grep -q 'already running\|cannot be locked' "$log" && die "$state: the first game found no lock of its own"
  before=$(md5sum <"$saves/pers3.dat")
  # A save of the first game cut short: only the holder of the lock may remove it.
  printf 'cut short' >"$saves/pers3.dat.tmp-Held01"
  refused "$state: a second game" "$exe"
  if [ "$state" = folder ]; then
    refused "$state: the input probe, which stores settings" "$build/kezmire_inputprobe"
  fi
  [ "$(md5sum <"$saves/pers3.dat")" = "$before" ] || die "$state: the refused program touched the save"
  [ -f "$saves/pers3.dat.tmp-Held01" ] || die "$state: a refused program removed a temporary of the running game"
  [ "$state" = link ] && [ -e "$work/elsewhere" ] && die "$state: game.lock was followed to what it links to"
  stop_game
  echo "$state: the second program was refused"
done

# A damaged save: its box shows at start, and the game is ended while it does.
fresh_home '4,mrpp1,0'
start_game
await_message_box "$game" 300 || die "no error box for the damaged save"
box=$(pgrep -P "$game")
[ "$(wc -w <<<"$box")" -eq 1 ] || die "not one process for the box: $box"
# The box's process holds nothing of the home folder and ends on SIGTERM.
held=$(for fd in /proc/"$box"/fd/*; do readlink "$fd"; done | grep -x "$saves\|$saves/game.lock")
[ -z "$held" ] && [ -n "$(ls /proc/"$box"/fd)" ] || die "the box's process holds $held"
caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$box/status")
(((0x$caught & 0x4002) == 0)) || die "the box's process catches SIGTERM or SIGINT (SigCgt $caught)"
kill -TERM "$game"
wait "$game"
rc=$?
game=
signal_end $rc || die "the game ended with status $rc after SIGTERM"
deadline=$((SECONDS + 120))
while live "$box" && ((SECONDS < deadline)); do nap 0.1; done
live "$box" && die "the box's process outlived the game"
box=

# The next game on the folder starts, and removes the temporaries of saves cut
# short, but nothing that only looks alike.
printf '%s' "$windowed_save" >"$saves/pers3.dat"
rm -f "$saves"/pers3.dat.damaged-*
cut=(pers3.dat.tmp-Ab3xZ9 pers3.dat.tmp-000000 config.user.txt.tmp-k7Qw2e)
alike=(pers3.dat.tmp-ABC pers3.dat.tmp-ABCDEFG xpers3.dat.tmp-ABCDEF config.user.txt.tmp-ABCDE)
for name in "${cut[@]}" "${alike[@]}"; do printf 'cut short' >"$saves/$name"; done
start_game
find_window 300 >/dev/null || die "the game after the one ended in its box never showed its window"
grep -q 'already running' "$log" && die "refused after the last game ended in its box"
message_box >/dev/null && die "an error box shows: $(grep '^Kezmire:' "$log")"
stop_game
for name in "${cut[@]}"; do
  [ -e "$saves/$name" ] && die "$name, left by a save cut short, is still there"
  grep -qF "removed $saves/$name, left by a save that was cut short" "$log" || die "no debug line for $name"
done
for name in "${alike[@]}"; do [ -f "$saves/$name" ] || die "$name was removed"; done
echo "a game ended in its box left the folder to the next, which removed what saves cut short left"

# A folder that can be locked neither itself nor through its game.lock: one
# the player can neither read nor write to (so the link at its game.lock
# cannot be replaced), its settings file there already. That needs an
# unprivileged player, since root reads any folder.
as_player=()
if ((EUID == 0)); then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    echo "no lock at all, and mode changes: skipped (running as root without setpriv or a user nobody)"
    echo "home folder lock window test passed"
    exit 0
  fi
fi
player=$work/player
mkdir -p "$player/.Kezmire"
printf '%s' "$windowed_save" >"$player/.Kezmire/pers3.dat"
ln -s "$player/elsewhere" "$player/.Kezmire/game.lock"
cp "$(dirname "$exe")/game/properties/config.template.txt" "$player/.Kezmire/config.user.txt"
cp "$XAUTHORITY" "$player/auth"
((EUID == 0)) && chown -R nobody "$player" && chmod 0711 "$work"
chmod 0100 "$player/.Kezmire"
HOME=$player XAUTHORITY=$player/auth start_logged "$log" nohup "${as_player[@]}" "$exe"
game=$!
await_message_box "$game" 300 || die "no box for a folder that cannot be locked"
grep -qxF "Kezmire: the home folder $player/.Kezmire/ cannot be locked (Permission denied); the game plays on, but a second game started on it would not be stopped" \
  "$log" || die "no line for a folder that cannot be locked"
dismiss_message_box "$work/unguarded.png" || die "the error box stayed after clicks on OK"
find_window 300 >/dev/null || die "the game did not play on"
[ -e "$player/elsewhere" ] && die "game.lock was followed to what it links to"
stop_game
chmod 0700 "$player/.Kezmire"
echo "a folder that cannot be locked: told, and the game plays on"

# The folder's mode changed while a game plays, either way: the second game
# can take a lock the first could not, but not the one the first holds.
saves=$player/.Kezmire
rm -f "$saves/game.lock"
for change in "0700 0300" "0300 0700"; do
  read -r before after <<<"$change"
  chmod "$before" "$saves"
  HOME=$player XAUTHORITY=$player/auth start_logged "$log" nohup "${as_player[@]}" "$exe"
  game=$!
  find_window 300 >/dev/null || die "mode $before: the first game's window never showed"
  grep -q 'already running\|cannot be locked' "$log" && die "mode $before: the first game found no lock of its own"
  chmod "$after" "$saves"
  refused "mode $before, then $after: a second game" env HOME="$player" XAUTHORITY="$player/auth" "${as_player[@]}" "$exe"
  stop_game
  chmod 0700 "$saves"
  echo "mode $before, then $after: the second game was refused"
done
echo "home folder lock window test passed"
