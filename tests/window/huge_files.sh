#!/usr/bin/env bash
# A file far larger than any the game writes (2 GB, sparse) at each name the
# game reads in its home folder is told as unreadable without being read
# whole. With one at pers3.dat, at pers2.dat (no pers3.dat) and at
# config.user.txt in turn, the real program (1280 x 720, full screen) tells
# the player in an error box and on standard error, and once the box is
# dismissed reaches the world map; the save's and the settings' huge files
# are moved aside as they were (the same file under a new name), the old
# save's is left where it is, and nothing else is written beside them (no
# copy of a damaged save). The bound on each wait only stops a hang.
#   huge_files.sh <kezmire> <build folder>
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
saves=$HOME/.Kezmire
template=$(dirname "$exe")/game/properties/config.template.txt
huge=2000000000

# moved_huge NAME INODE: the one file beside NAME it was moved to, the same
# file as before.
moved_huge() {
  local moved
  moved=$(ls -d "$saves/$1".unreadable-* 2>/dev/null)
  [ "$(wc -w <<<"$moved")" -eq 1 ] && [ "$(stat -c %i "$moved")" = "$2" ] ||
    die "$1: not moved aside as it was: $(ls -li "$saves")"
  echo "$moved"
}

for name in pers3.dat pers2.dat config.user.txt; do
  rm -rf "$saves"
  mkdir -p "$saves"
  [ "$name" = config.user.txt ] || cp "$template" "$saves/config.user.txt"
  truncate -s "$huge" "$saves/$name"
  inode=$(stat -c %i "$saves/$name")
  nohup "$exe" >"$log" 2>&1 &
  game=$!
  await_message_box "$game" 300 || die "$name: no error box: $(grep '^Kezmire:' "$log")"
  dismiss_message_box "$work/box-$name.png" || die "$name: the error box stayed after clicks on OK"
  until_shows world_map 300 || die "$name: the world map never showed: $(tail -20 "$log")"
  end_game
  case $name in
    pers3.dat)
      moved=$(moved_huge "$name" "$inode")
      want="Kezmire: the save file $saves/pers3.dat cannot be read (it is too large to be a save); it is moved aside, as it was, to $moved; the game starts without the players in it" ;;
    pers2.dat)
      [ "$(stat -c %i:%s "$saves/pers2.dat")" = "$inode:$huge" ] || die "the old save is not where it was, as it was"
      want="Kezmire: the old save file $saves/pers2.dat cannot be read (it is too large to be a save); it is kept as it was; the game starts without the players in it" ;;
    config.user.txt)
      moved=$(moved_huge "$name" "$inode")
      cmp -s "$saves/config.user.txt" "$template" || die "no settings file made from the template"
      want="Kezmire: the settings file $saves/config.user.txt cannot be read (it is too large to be a settings file); it is moved aside, as it was, to $moved; a new one is made from the template; this run uses the built-in settings" ;;
  esac
  [ "$(player_lines "$log")" = "$want" ] || die "$name: the lines for the player: $(grep '^Kezmire:' "$log")"
  ls "$saves" | grep -q 'damaged\|tmp' && die "$name: written beside it: $(ls "$saves")"
  echo "$name: a huge file there was told and left unread, the game played on"
done
echo "huge files window test passed"
