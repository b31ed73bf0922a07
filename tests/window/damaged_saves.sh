#!/usr/bin/env bash
# A damaged save is never lost. For a save cut short, one with a changed
# length digit and one with a changed byte inside a profile record, the real
# program (1280 x 720, full screen) tells the player in an error box and on
# standard error which file is damaged and where its copy is kept; once the
# box is dismissed it plays on to the world map with the players it could
# read, and after a session that saves (the map's Quit button) the copy holds
# the damaged file's exact bytes and the player before the damage is as she
# was.
#   damaged_saves.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/exits.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"
saves=$HOME/.Kezmire

field() { printf '%d,%s' "${#1}" "$1"; }
ann="Ann,10,3725,1,Foothold,30,9,53,0,_,_,0"
bea="Bea,8,100,0,0,_,_,0"
# save_with BEA_FIELD: Ann in slot 0 (the current player), then Bea's
# record's length and text as given.
save_with() { { field mrpp; field 0; field profile_0; field "$ann"; printf '9,profile_1%s' "$1"; printf ',0.'; }; }

# case NAME: the save in $saves/pers3.dat is damaged; plays a session on it.
case_of() {
  local name=$1 copy told ann_now
  rm -f "$saves"/pers3.dat.damaged-*
  cp "$saves/pers3.dat" "$work/original"
  start_game
  await_message_box "$game" 300 || fail "$name: no error box: $(tail -20 "$log")"
  dismiss_message_box "$work/box-$name.png" || fail "$name: the error box stayed after clicks on OK"
  until_shows world_map 300 || fail "$name: the world map never showed: $(tail -20 "$log")"
  quit_with_button 1000 685 || fail "$name: the Quit button did not end the game: $(tail -20 "$log")"
  ended_after "$(now_ms)"
  [ "$status" -eq 0 ] || fail "$name: the game ended with status $status"

  copy=$(ls "$saves"/pers3.dat.damaged-* 2>/dev/null)
  [ "$(wc -l <<<"$copy")" -eq 1 ] && [ -f "$copy" ] || fail "$name: not one damaged copy: $(ls "$saves")"
  cmp -s "$copy" "$work/original" || fail "$name: the copy is not the damaged file as it was"
  told=$(grep -c "^Kezmire: the save file $saves/pers3.dat is damaged (.*); a copy of it as it was is kept in $copy; the game goes on with the players it could read$" "$log")
  [ "$told" -eq 1 ] || fail "$name: not one line for the player on standard error: $(grep '^Kezmire:' "$log")"

  # Ann as she was, but for the play time of this session.
  ann_now=$(grep -ao 'profile_0[0-9]*,Ann\(,[^,]*\)\{11\}' "$saves/pers3.dat")
  [ "$(cut -d, -f3,5- <<<"$ann_now")" = "10,1,Foothold,30,9,53,0,_,_,0" ] || fail "$name: Ann changed: $ann_now"
  "$dump" "$saves/pers3.dat" | grep -qx 'mrpp: 0' || fail "$name: Ann is no longer the current player"
  echo "$name: told, copy kept, Ann as she was"
}

mkdir -p "$saves"
cp "$(dirname "$exe")/game/properties/config.template.txt" "$saves/config.user.txt"

# Cut inside Bea's record: reading stops there.
save_with "$(field "$bea")" | head -c -6 >"$saves/pers3.dat"
case_of cut_short

# Bea's value length one short: the reader takes a record without its last
# field (a profile record that cannot be read) and stops at a byte that is
# no end marker.
save_with "18,$bea" >"$saves/pers3.dat"
case_of length_digit

# One byte of Bea's record changed: the file reads whole, the record does not.
save_with "$(field "${bea/_,_/_,,}")" >"$saves/pers3.dat"
[ "$(wc -c <"$saves/pers3.dat")" -eq "$(save_with "$(field "$bea")" | wc -c)" ] || fail "the changed record changed length"
case_of profile_byte

echo "damaged saves window test passed"
