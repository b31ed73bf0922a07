#!/usr/bin/env bash
# levelsim's window modes read the game from --data: a level found only in
# that folder plays and is photographed with --png and with --window.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
own_display 1280x720 || exit 1
tool=$(cd "$build" && pwd)/kezmire_levelsim
[ -x "$tool" ] || fail "no levelsim at $tool"

data="$work/data"
cp -r "$build/game" "$data" || fail "no game data in $build"
level="$data/res/levels/Elsewhere"
mkdir -p "$level"
cp "$data/res/levels/Foothold/Foothold.level" "$level/Elsewhere.level"
cp "$data/res/levels/Foothold/Foothold.scene" "$level/Elsewhere.scene"
sed 's/scene_Foothold/scene_Elsewhere/' "$data/res/levels/Foothold/Foothold.resrc" >"$level/Elsewhere.resrc"

"$tool" Elsewhere --data "$data" --updates 2 --png "$work/png.png" >"$work/png.out" 2>&1 ||
  fail "--png did not play the level of --data: $(tail -3 "$work/png.out")"
[ -s "$work/png.png" ] || fail "--png wrote no picture"
# The level's scene came from --data: it has the ground of the level copied.
grep -q "^level Elsewhere: bodies=[1-9]" "$work/png.out" || fail "--png played an empty level: $(head -3 "$work/png.out")"
"$tool" Elsewhere --data "$data" --window --updates 2 --shot 2:"$work/window.png" >"$work/window.out" 2>&1 ||
  fail "--window did not play the level of --data: $(tail -3 "$work/window.out")"
[ -s "$work/window.png" ] || fail "--window wrote no picture"
grep -q "^level Elsewhere: bodies=[1-9]" "$work/window.out" ||
  fail "--window played an empty level: $(head -3 "$work/window.out")"
echo "levelsim data test passed"
