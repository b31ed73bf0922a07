#!/usr/bin/env bash
# The settings file is written whole or not at all, and one an earlier run
# left empty is made again. In the real program (1280 x 720, full screen):
# - a first run that cannot write files (a file-size limit of 0, whose signal
#   the game ignores; its output goes through a pipe, which the limit does not
#   touch) tells the player in an error box and on standard error, plays on
#   to the world map, and leaves neither a settings file nor a temporary one;
# - an empty config.user.txt, as such a run left it before, is told in a box
#   and on standard error and made again from the template;
# - one that does not read as settings (a hand edit gone wrong: a few lines of
#   plain text) is told the same way, moved aside with the same bytes, and
#   made again from the template;
# - one the player edited that is still XML (CR LF line ends, a comment,
#   blank lines and a changed value) starts without a word and is kept as it
#   is.
#   settings_file.sh <kezmire> <build folder>
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/screens.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
saves=$HOME/.Kezmire
settings=$saves/config.user.txt
template=$(dirname "$exe")/game/properties/config.template.txt

# box_then_map WHAT: an error box shows before the world map, is dismissed,
# and the world map follows.
box_then_map() {
  await_message_box "$game" 300 || die "$1: no error box: $(grep '^Kezmire:' "$log")"
  dismiss_message_box "$work/box-$1.png" || die "$1: the error box stayed after clicks on OK"
  until_shows world_map 300 || die "$1: the world map never showed: $(tail -20 "$log")"
}
# told WHAT [LINE]: the game's only line for the player is LINE (none without
# it), but for the one a busy machine may add (see player_lines).
told() {
  [ "$(player_lines "$log")" = "${2:-}" ] || die "$1: the lines for the player: $(grep '^Kezmire:' "$log")"
}

mkdir -p "$saves"
(ulimit -f 0; exec "$exe") > >(cat >"$log") 2>&1 &
game=$!
box_then_map full_disk
end_game
told full_disk "Kezmire: the settings file $settings could not be written (it would be larger than the system lets this game write); this run uses the built-in settings"
[ -e "$settings" ] && die "a settings file was left: $(ls -l "$saves")"
ls "$saves" | grep -q 'tmp' && die "a temporary file was left: $(ls "$saves")"
echo "a first run that cannot write: told, no settings file left"

: >"$settings"
start_game
box_then_map empty
end_game
told empty "Kezmire: the settings file $settings is empty; a new one is made from the template; this run uses the built-in settings"
cmp -s "$settings" "$template" || die "the settings file is not the template"
[ "$(ls "$saves" | grep -c '^config')" -eq 1 ] || die "more files beside the settings: $(ls "$saves")"
echo "an empty settings file: told, made again from the template"

printf 'screen_width = 1600\nheight=9\n' >"$settings"
cp "$settings" "$work/hand_edit"
start_game
box_then_map plain_text
end_game
aside=$(ls "$saves" | grep '^config.user.txt.unreadable-')
[ "$(wc -l <<<"$aside")" -eq 1 ] || die "not one file moved aside: $(ls "$saves")"
told plain_text "Kezmire: the settings file $settings does not read as settings (it holds no XML settings); it is moved aside, as it was, to $saves/$aside; a new one is made from the template; this run uses the built-in settings"
cmp -s "$saves/$aside" "$work/hand_edit" || die "the file moved aside does not hold the player's bytes"
cmp -s "$settings" "$template" || die "the settings file is not the template"
rm "$saves/$aside"
echo "a settings file of plain text: told, moved aside as it was, made again from the template"

# The player's own edit of the template, still XML.
sed -e 's/$/\r/' -e 's/"panning_max_speed" value="14.0"/"panning_max_speed" value="20.0"/' "$template" >"$settings"
printf '<!-- my own -->\r\n\r\n' >>"$settings"
cp "$settings" "$work/hand_edit"
start_game
until_shows world_map 300 || die "the run after: the world map never showed"
message_box >/dev/null && die "the run after: an error box: $(grep '^Kezmire:' "$log")"
end_game
told after ""
cmp -s "$settings" "$work/hand_edit" || die "the player's edit was changed"
[ "$(ls "$saves" | grep -c '^config')" -eq 1 ] || die "more files beside the settings: $(ls "$saves")"
echo "settings file window test passed"
