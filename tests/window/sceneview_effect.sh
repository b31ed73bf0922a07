#!/usr/bin/env bash
# A particle effect from the game's effects file in a real window under Xvfb:
# a few updates after its burst, its particles are spread all around the
# emitter and none are left at the far corners of the view.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

# The emitter at the world origin, the centre of the 800 x 600 surface.
cat >"$work/scene.txt" <<'SCENE'
background FF000000
effect burst unlockburst 0 0 0 80
SCENE

cd "$work" || fail "no scratch folder"
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" scene.txt --png "$work/scene.png" --updates 12
grep -q '^ready 800 600' "$work/view.out" || die "the tool did not get ready"
grep -qE "not understood|cannot|no effect named" "$work/view.err" && die "errors logged"
[ -s "$work/scene.png" ] || die "no PNG written"

# How many pixels of a box are lit (not the black backdrop).
lit() {
  convert "$work/scene.png" -crop "$1" +repage -colorspace Gray -threshold 8% -format "%[fx:int(mean*w*h+0.5)]" info:
}
# Around the emitter at (400, 300), every quadrant holds particles, and so
# does the ring beyond 15 pixels from it: the burst has spread out.
for box in 120x120+280+180 120x120+400+180 120x120+280+300 120x120+400+300; do
  n=$(lit "$box")
  [ "$n" -gt 40 ] || fail "quadrant $box has only $n lit pixels"
done
inner=$(lit 30x30+385+285)
all=$(lit 240x240+280+180)
[ $((all - inner)) -gt 400 ] || fail "only $((all - inner)) lit pixels away from the emitter"
for corner in 100x100+0+0 100x100+700+0 100x100+0+500 100x100+700+500; do
  [ "$(lit "$corner")" -eq 0 ] || fail "particles reached the corner $corner"
done
echo "sceneview effect window test passed ($all lit pixels around the emitter)"
