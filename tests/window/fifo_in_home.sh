#!/usr/bin/env bash
# A named pipe (FIFO) where the game reads a file of its home folder never
# keeps it waiting. With one at pers3.dat, at pers2.dat (no pers3.dat) and at
# config.user.txt in turn, the real program (1280 x 720, full screen) tells
# the player in an error box and on standard error what lies there, and once
# the box is dismissed plays on to the world map; the save's and the
# settings' FIFOs are moved aside as they were (and a new settings file made
# from the template), the old save's is left where it is.
#   fifo_in_home.sh <kezmire> <build folder>
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
saves=$HOME/.Kezmire
template=$(dirname "$exe")/game/properties/config.template.txt
fifo='it is a named pipe, not a file'

# box_then_map WHAT: the game's error box shows (a game that waits on the
# FIFO shows none), is dismissed, and the world map follows.
box_then_map() {
  local deadline=$((SECONDS + 300))
  until message_box >/dev/null; do
    kill -0 "$game" 2>/dev/null || die "$1: the game ended: $(tail -20 "$log")"
    snap 2>/dev/null && world_map && die "$1: the world map showed with no error box"
    ((SECONDS < deadline)) || die "$1: no error box: $(grep '^Kezmire:' "$log")"
    nap 0.3
  done
  dismiss_message_box "$work/box-$1.png" || die "$1: the error box stayed after clicks on OK"
  until_shows world_map 300 || die "$1: the world map never showed: $(tail -20 "$log")"
}
# moved_fifo NAME: the one file beside NAME it was moved to, still a FIFO.
moved_fifo() {
  local moved
  moved=$(ls -d "$saves/$1".unreadable-* 2>/dev/null)
  [ "$(wc -w <<<"$moved")" -eq 1 ] && [ -p "$moved" ] || die "$1: not moved aside as a FIFO: $(ls -l "$saves")"
  echo "$moved"
}

for name in pers3.dat pers2.dat config.user.txt; do
  rm -rf "$saves"
  mkdir -p "$saves"
  [ "$name" = config.user.txt ] || cp "$template" "$saves/config.user.txt"
  mkfifo "$saves/$name"
  nohup "$exe" >"$log" 2>&1 &
  game=$!
  box_then_map "$name"
  end_game
  case $name in
    pers3.dat)
      moved=$(moved_fifo "$name")
      want="Kezmire: the save file $saves/pers3.dat cannot be read ($fifo); it is moved aside, as it was, to $moved; the game starts without the players in it" ;;
    pers2.dat)
      [ -p "$saves/pers2.dat" ] || die "the old save's FIFO is not where it was"
      want="Kezmire: the old save file $saves/pers2.dat cannot be read ($fifo); it is kept as it was; the game starts without the players in it" ;;
    config.user.txt)
      moved=$(moved_fifo "$name")
      cmp -s "$saves/config.user.txt" "$template" || die "no settings file made from the template"
      want="Kezmire: the settings file $saves/config.user.txt cannot be read ($fifo); it is moved aside, as it was, to $moved; a new one is made from the template; this run uses the built-in settings" ;;
  esac
  [ "$(player_lines)" = "$want" ] || die "$name: the lines for the player: $(grep '^Kezmire:' "$log")"
  echo "$name: a FIFO there was told, the game played on"
done
echo "FIFO in the home folder window test passed"
