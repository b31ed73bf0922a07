#!/usr/bin/env bash
# "kezmire kezc" under Xvfb at 1280 x 720 with a save file whose profile has
# the corporation unlocked and a tower of 40 balls: the tower stands with its
# height and balls used at the top right; the cover of the nuke button opens on a
# press, a press on the nuke flashes the screen and leaves the three-ball seed;
# the zoom-out button at the bottom left leaves the level, storing that tower,
# 40 balls and three strands.
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
fixture=$(dirname "${BASH_SOURCE[0]}")/../data/kezc/pers3.dat

# count PNG W H X Y EXPRESSION: pixels of the crop for which the -fx expression holds.
count() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -fx "$6" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The camera rests on the foot of the tower with the nuke gizmo in the ground
# below it, at (701, 549) on the screen.
cover_shut() { [ "$(count "$1" 40 30 675 520 "abs(r-0.79)<0.06 && abs(g-0.69)<0.06 && b<0.3 ? 1 : 0")" -gt 600 ]; }
nuke_shown() { [ "$(count "$1" 80 60 661 519 "r>0.7 && g<0.35 && b<0.35 ? 1 : 0")" -gt 1000 ]; }
# The grey of the tower's balls and strands over the sky above the gizmo.
tower_grey() { count "$1" 400 400 440 80 "abs(r-g)<0.06 && abs(g-b)<0.08 && r>0.3 && r<0.5 ? 1 : 0"; }
# White label text at the top right: the height with its unit, then the
# balls used below it.
labels_shown() {
  [ "$(count "$1" 240 20 1030 8 "r>0.9 && g>0.9 && b>0.9 ? 1 : 0")" -gt 100 ] &&
    [ "$(count "$1" 240 18 1030 30 "r>0.9 && g>0.9 && b>0.9 ? 1 : 0")" -gt 100 ]
}
tower_shown() { cover_shut "$1" && labels_shown "$1" && [ "$(tower_grey "$1")" -gt 20000 ]; }

mkdir -p "$HOME/.Kezmire"
cp "$fixture" "$HOME/.Kezmire/pers3.dat"
start_level kezc
shot_until tower_shown 600 || die "no tower of grey balls ($(tower_grey "$shot") grey pixels), labels and shut cover"

# The cover flips open and the red nuke button shows; the pointer stays
# clear of the panning edges, so the view holds still. A press on the nuke
# adds grey over everything for a second and a half of the game's clock:
# shots with the game held between them follow one another from the press
# until the game logs the effect's end. A round that caught no flash is tried
# again: a seed of three balls can be nuked as well, and the tower keeps its
# 40 balls.
flash=
effect_over() { [ "$(grep -c "mUndoEffectCounter = 0" "$log")" -ge "$round" ]; }
for round in 1 2 3 4; do
  xdotool mousemove 701 549 click 1
  shot_until nuke_shown 300 || die "the cover never opened on the nuke button"
  read -r r0 g0 b0 <<<"$(pixel "$shot" 1000 300)"
  xdotool click 1
  step_shots "$game" "$work/after$round-" effect_over 600
  for f in "$work"/after"$round"-*.png; do
    read -r r g b <<<"$(pixel "$f" 1000 300 2>/dev/null)" || continue
    [ $((r - r0)) -gt 12 ] && [ $((g - g0)) -gt 12 ] && [ $((b - b0)) -gt 12 ] && { flash=$f; break; }
  done
  [ -n "$flash" ] && break
  shot_until cover_shut 300 || die "the cover did not shut after the nuke"
done
[ -n "$flash" ] || die "no flash frame after the nuke in $round rounds ($r0 $g0 $b0 before, $r $g $b last)"
echo "flash seen in round $round"
# The tower comes down: its balls fall out of the sky and the cover shuts again.
fallen() { cover_shut "$1" && [ "$(tower_grey "$1")" -lt 15000 ]; }
shot_until fallen 300 || die "the tower still stands after the nuke ($(tower_grey "$shot") grey pixels)"

# Leaving the level stores the tower. (At SIGTERM the game stores it too, but
# a game too busy to reach that save within its grace time is ended by its
# watchdog unsaved, as it should be.) A click that is lost is made again,
# after a longer wait each time.
# stored: whether the save file holds the tower of the seed, as "$balls
# $strands" (its 40 balls and its strands).
stored() {
  "$build/kezmire_profiledump" "$HOME/.Kezmire/pers3.dat" >"$work/dump.txt" || return 1
  tower=$(sed -n 's/^  tower: //p' "$work/dump.txt")
  balls=$(tr ':' '\n' <<<"$tower" | grep -cx b)
  strands=$(tr ':' '\n' <<<"$tower" | grep -cx s)
  [ "$balls $strands" = "40 3" ]
}
for n in 1 2 3; do
  xdotool mousemove 40 680 click 1
  wait_until $((60 * n)) stored && break
done
stored || die "stored tower of $balls balls and $strands strands after clicks on the zoom-out button, want 40 and 3"
end_game
grep -qx "  towerballs: 40" "$work/dump.txt" || die "$(grep towerballs "$work/dump.txt")"
echo "PASS"
