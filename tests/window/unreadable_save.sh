#!/usr/bin/env bash
# A save file the player cannot read (another user's, mode 0600, as a run
# under sudo or a restored backup leaves it) is never lost. The real program,
# run as an unprivileged user (nobody) at full screen on a 1280 x 720
# screen, tells the player in an error box and on standard error which file
# it cannot read, why, and where it moved it; once the box is dismissed it
# starts as on a first run, naming a first player saves at once, and the
# moved file still holds the unreadable save's exact bytes.
#   unreadable_save.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/play.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"

# Root's file modes stop no reads, so the game runs as another user.
[ "$(id -u)" -eq 0 ] || skip "not run as root: the test cannot make a save file of another user"
command -v setpriv >/dev/null || skip "no setpriv to run the game as another user"
getent passwd nobody >/dev/null && getent group nogroup >/dev/null || skip "no user nobody or group nogroup"
as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as_player[@]}" true 2>/dev/null || skip "setpriv cannot run a program as nobody here"

# The player's home inside the test's folder, which they may pass through
# and no more; the display's cookie; the game where they can run it.
chmod 711 "$work"
home=$work/player
saves=$home/.Kezmire
mkdir -p "$saves"
cp "$XAUTHORITY" "$home/.Xauthority"
chown -R nobody:nogroup "$home"
chmod 700 "$saves"
if ! "${as_player[@]}" test -x "$exe" -a -r "$(dirname "$exe")/game/properties/config.template.txt"; then
  mkdir -p "$work/app"
  cp "$exe" "$work/app/"
  cp -r "$(dirname "$exe")/game" "$work/app/game"
  chmod -R a+rX "$work/app"
  exe=$work/app/kezmire
fi

# Three players, in a file of root's that only root may read.
field() { printf '%d,%s' "${#1}" "$1"; }
n=0
{
  field mrpp; field 1
  for p in "Ann,10,3725,1,Foothold,30,9,53,0,_,_,0" "Bea,8,100,0,0,_,_,0" "Cid,8,5,0,0,_,_,0"; do
    field "profile_$((n++))"; field "$p"
  done
  printf ',0.'
} >"$saves/pers3.dat"
chmod 600 "$saves/pers3.dat"
cp "$saves/pers3.dat" "$work/original"

"${as_player[@]}" env HOME="$home" XAUTHORITY="$home/.Xauthority" "$exe" >"$log" 2>&1 &
game=$!
# The box comes before the game's window; the world map without it is a
# game that took the file for a missing one.
box_or_map() {
  local start=$SECONDS
  while ((SECONDS - start < 300)); do
    message_box >/dev/null && return 0
    kill -0 "$game" 2>/dev/null || die "the game ended"
    snap 2>/dev/null && world_map && die "the world map showed with no error box"
    nap 0.3
  done
  die "no error box"
}
box_or_map
dismiss_message_box "$work/box.png" || die "the error box stayed after clicks on OK"
line=$(grep -x "Kezmire: the save file $saves/pers3.dat cannot be read (the permissions there do not allow it); it is moved aside, as it was, to $saves/pers3\.dat\.unreadable-[0-9-]*; the game starts without the players in it" "$log") ||
  die "no line for the unreadable save"
moved=${line#*, to }
moved=${moved%%;*}

await "$log" 'loading game complete'
until_shows world_map 300 || die "the world map never showed"
name_first_player Dot || die "$reason"
# Naming the player saves at once, as the player.
deadline=$((SECONDS + 300))
until [ "$(stat -c %U "$saves/pers3.dat" 2>/dev/null)" = nobody ]; do
  ((SECONDS < deadline)) || die "no save after the player was named"
  nap 0.2
done
end_game

[ "$(ls "$saves" | grep -c '^pers3\.dat\.')" -eq 1 ] || fail "not one file beside the save: $(ls "$saves")"
cmp -s "$moved" "$work/original" || fail "$moved does not hold the unreadable save's bytes"
[ "$(stat -c '%U %a' "$moved")" = "root 600" ] || fail "the moved file changed owner or mode: $(stat -c '%U %a' "$moved")"
saved=$("$dump" "$saves/pers3.dat") || fail "no readable save file: $saved"
sed -n '/^profile_0:/,/^profile_1/p' <<<"$saved" | grep -qx "  name: Dot" || fail "the save does not hold Dot: $saved"
[ "$(player_lines "$log" | wc -l)" -eq 1 ] || fail "more lines for the player: $(grep '^Kezmire:' "$log")"
echo "unreadable save: told, moved aside to $moved, a first run saved beside it"
