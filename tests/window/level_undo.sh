#!/usr/bin/env bash
# levelsim --window: with the camera held far to the left of Foothold's exit
# the exit pointer shows near the right border, on the exit's side, and not on
# the left; on a level whose kept moves release time bugs, a builder is
# attached, the bug clicked, and the frame of the undo flash is brighter than
# the frame before the click. Shots are taken after given updates, so nothing
# depends on how fast frames come.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
own_display 1280x720 || exit 1
[ -n "${TRACE:-}" ] && set -x
build=$(cd "$build" && pwd)
sim=$build/kezmire_levelsim
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/levelsim" && pwd)
[ -x "$sim" ] || fail "no levelsim at $sim"

# mean FILE W H X Y: the mean brightness (0 to 255) of a box.
mean() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -format "%[fx:int(255*mean+0.5)]" info:
}

# The sandbox runs are bounded only against a hang: on a busy machine a
# windowed run of a few hundred updates can take minutes.
run_limit=900

# The exit at (250, 420); the camera 1500 to its left at the same height, so
# the pointer lies on the horizontal through the middle of the surface.
timeout $run_limit "$sim" Foothold --window --updates 12 --camera -1250 420 --shot 10:"$work/far.png" \
  >"$work/far.out" 2>"$work/far.err" || fail "the far camera run exited with $?: $(tail -3 "$work/far.err")"
read -r w h < <(identify -format "%w %h" "$work/far.png")
read -r _ ex ey < <(grep '^  exit ' "$work/far.out") || fail "no exit in the shot's description"
# The pointer's middle lies 32 to 52 pixels inside the circle of half the
# surface's smaller side around its middle (a 64-pixel image), in the exit's
# direction: a box there, its mirror through the middle, and the mirror box
# moved 40 pixels across the direction, over the same background.
read -r px py mx my sx sy < <(awk -v w="$w" -v h="$h" -v ex="$ex" -v ey="$ey" 'BEGIN {
  half = (h < w ? h : w) / 2; a = atan2(ey - h / 2, ex - w / 2); r = half - 42
  c = cos(a); s = sin(a)
  printf "%d %d %d %d %d %d\n", w / 2 + r * c, h / 2 + r * s, w / 2 - r * c, h / 2 - r * s, \
    w / 2 - r * c + 40 * s, h / 2 - r * s - 40 * c }')
box() { convert "$work/far.png" -crop "60x60+$(($1 - 30))+$(($2 - 30))" +repage "$work/$3.png"; }
box "$px" "$py" toward
box "$mx" "$my" away
box "$sx" "$sy" beside
differ() { compare -metric AE -fuzz 5% "$work/$1.png" "$work/$2.png" null: 2>&1; }
toward=$(differ toward away)
away=$(differ away beside)
echo "exit pointer pixels toward the exit at ($ex, $ey): $toward; on the other side: $away"
[ "$toward" -gt 400 ] || fail "no exit pointer near the border toward the exit ($toward pixels)"
[ "$away" -lt 50 ] || fail "something drawn on the side away from the exit ($away pixels)"

# The undo: the script keeps a move at update 265 and waits from update 301
# for the bug to take clicks. The frame before that wait and the first frames
# of the flash are shot; the run ends once the flash has been shot.
# A window finds its data beside the program: a copy of both, with the level.
game=$work/game
cp -r "$build/game" "$game" || fail "no game data in $build"
cp "$sim" "$work/" || fail "cannot copy $sim"
mkdir -p "$game/res/levels/Undone"
cp "$data/Undone.level" "$game/res/levels/Undone/"
cp "$game/res/levels/Foothold/Foothold.scene" "$game/res/levels/Undone/Undone.scene"
sed 's/scene_Foothold/scene_Undone/' "$game/res/levels/Foothold/Foothold.resrc" >"$game/res/levels/Undone/Undone.resrc"
KEZMIRE_DEBUG_LOG=1 timeout $run_limit "$work/kezmire_levelsim" Undone --window --updates 100000 --camera 0 200 \
  --script "$data/Undone-script.txt" --shot 300:"$work/before.png" --shot undo+1:"$work/flash.png" \
  >"$work/undo.out" 2>"$work/undo.err" || fail "the undo run exited with $?: $(tail -3 "$work/undo.out"; tail -3 "$work/undo.err")"
grep -q "^time bug 0: clicked by pointer 0, undo started" "$work/undo.out" || fail "the bug was not clicked"
grep -q -- "--- undo ---" "$work/undo.err" || fail "no undo in the log"
[ -f "$work/flash.png" ] || fail "no shot of the flash"
before=$(mean "$work/before.png" "$w" "$h" 0 0)
flash=$(mean "$work/flash.png" "$w" "$h" 0 0)
echo "mean brightness before the click $before, in the flash $flash"
[ "$flash" -gt $((before + 60)) ] || fail "the flash is not brighter ($flash against $before)"
grep -qE "ERROR|CRITICAL" "$work/far.err" "$work/undo.err" && fail "errors logged"
echo "PASS"
