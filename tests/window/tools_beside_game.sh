#!/usr/bin/env bash
# The developer tools that only show things read the home folder's settings
# and save but write nothing there, so they take no lock and run beside a
# game: with the real game in full screen on the folder (where it holds the
# pointer, so no click could reach a box of theirs), kezmire_levelsim --window,
# kezmire_structureview and kezmire_sceneview each run to their end on a save
# that has since been damaged and a settings file left empty, showing no box
# and telling both on standard error; the save, the settings file and the
# temporaries beside them are as they were, and nothing is kept aside. With
# no home folder at all, each runs and leaves none behind.
#   tools_beside_game.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
source "$(dirname "${BASH_SOURCE[0]}")/lib/messagebox.bash"
saves=$HOME/.Kezmire
tool=

# A game in full screen, its save holding one setting.
mkdir -p "$saves"
printf '10,fullscreen4,true,0.' >"$saves/pers3.dat"
nohup "$exe" >"$log" 2>&1 &
game=$!
await "$log" 'loading game complete'
window=$(find_window) || die "the game's window never showed"
[ "$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')" = 1280x720 ] || die "the game is not in full screen"
# The save damaged after the game read it (cut short after its first record),
# and the settings file emptied.
printf '10,fullscreen4,true4,mr' >"$work/damaged"
mv "$work/damaged" "$saves/pers3.dat"
: >"$saves/config.user.txt"
before=$(md5sum <"$saves/pers3.dat")
printf 'cut short' >"$saves/pers3.dat.tmp-Held01"
damage_line="Kezmire: the save file $saves/pers3.dat is damaged (what it holds from byte 19 on cannot be read); it is kept as it was; the game goes on with the players it could read"
settings_line="Kezmire: the settings file $saves/config.user.txt is empty; it is left as it is; this run uses the built-in settings"
# told WHAT: the tool's standard error told the damaged save and the empty
# settings file.
told() {
  grep -qxF "$damage_line" "$work/tool.err" || die "$1 did not tell the damaged save: $(cat "$work/tool.err")"
  grep -qxF "$settings_line" "$work/tool.err" || die "$1 did not tell the empty settings: $(cat "$work/tool.err")"
}

# ran WHAT SECONDS COMMAND...: COMMAND runs to its end (status 0) within
# SECONDS, showing no box; its output in $work/tool.out and tool.err.
ran() {
  local what=$1 deadline=$((SECONDS + $2)) rc
  shift 2
  "$@" >"$work/tool.out" 2>"$work/tool.err" &
  tool=$!
  while kill -0 "$tool" 2>/dev/null && ((SECONDS < deadline)); do
    message_box >/dev/null && die "$what shows an error box: $(cat "$work/tool.err")"
    nap 0.2
  done
  kill -0 "$tool" 2>/dev/null && die "$what still runs after $2 s: $(cat "$work/tool.err")"
  wait "$tool"
  rc=$?
  tool=
  ((rc == 0)) || die "$what ended with status $rc: $(cat "$work/tool.err")"
}
trap '[ -n "$tool" ] && kill -KILL "$tool" 2>/dev/null; stop_game; stop_display; rm -rf "$work"' EXIT

cd "$work" || fail "no scratch folder"
ran "levelsim --window" 600 "$build/kezmire_levelsim" Foothold --window --updates 10 --shot 5:"$work/level.png"
[ -s "$work/level.png" ] || die "levelsim drew no picture"
told levelsim

printf 'steps 10\nball Anchor 0 0\n' >"$work/structure.txt"
printf 'background FF202020\n' >"$work/scene.txt"
# viewed WHAT ARGS...: the viewer tool WHAT, asked for a picture, draws
# $work/WHAT.png and ends, showing no box; then $check WHAT (told unless set)
# reads what it said.
viewed() {
  local what=$1
  shift
  ran "$what" 600 "$build/kezmire_$what" "$@" --png "$work/$what.png"
  [ -s "$work/$what.png" ] || die "$what drew no picture"
  "${check:-told}" "$what"
}
# quiet WHAT: the tool told nothing of a settings file or a save.
quiet() {
  grep -q '^Kezmire: the \(settings\|save\) file' "$work/tool.err" && die "$1 told something: $(cat "$work/tool.err")"
  return 0
}
viewed structureview structure.txt
viewed sceneview scene.txt

kill -0 "$game" 2>/dev/null || die "the game ended"
grep -q 'already running' "$work/tool.err" && die "a tool was refused"
[ "$(md5sum <"$saves/pers3.dat")" = "$before" ] || die "a tool touched the save"
[ -f "$saves/config.user.txt" ] && [ ! -s "$saves/config.user.txt" ] || die "a tool touched the settings file"
[ -f "$saves/pers3.dat.tmp-Held01" ] || die "a tool removed a temporary beside the save"
ls "$saves" | grep -q 'damaged\|unreadable' && die "a tool kept something aside: $(ls "$saves")"
echo "the tools beside a game wrote nothing in its folder"

# Where the home folder is missing, each tool runs on the built-in settings
# and leaves it missing.
bare=$work/bare
mkdir "$bare"
HOME=$bare ran "levelsim --window without a home folder" 600 \
  "$build/kezmire_levelsim" Foothold --window --updates 10 --shot 5:"$work/level.png"
quiet levelsim
HOME=$bare check=quiet viewed structureview structure.txt
HOME=$bare check=quiet viewed sceneview scene.txt
[ -e "$bare/.Kezmire" ] && die "a tool made the home folder: $(ls -la "$bare/.Kezmire")"
echo "tools beside game window test passed"
