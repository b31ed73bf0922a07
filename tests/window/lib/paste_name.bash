# A first player's name pasted into the name dialog of the real program, at
# full screen on a 1280 x 720 screen with no save file: the name goes on the
# clipboard, island 1 asks for a name, keys paste it, OK opens the island's
# map, and after SIGTERM the save file holds the name as slot 0's. Run by the
# paste_name_*.sh scripts:
#   bash lib/paste_name.bash <kezmire> <build folder> NAME SAVED KEYS...
# KEYS are xdotool key names pressed in the dialog; SAVED is the name the
# save file must hold afterwards.
set -u
exe=$1
build=$2
name=$3
saved_name=$4
shift 4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/game.bash" 1280x720
source "$here/screens.bash"
source "$here/play.bash"
dump=$build/kezmire_profiledump
[ -x "$dump" ] || fail "no profile dump tool at $dump"

"$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"
reason=""
name_first_player "$name" "$@" || die "$reason"
until_shows island_map 180 || die "island 1's map never showed"
end_game

saved=$("$dump" "$HOME/.Kezmire/pers3.dat") || fail "no readable save file: $saved"
sed -n '/^profile_0:/,/^profile_1/p' <<<"$saved" | grep -qxF "  name: $saved_name" ||
  fail "profile_0 is not $saved_name after pressing $*: $saved"
echo "name pasted with $* and saved"
