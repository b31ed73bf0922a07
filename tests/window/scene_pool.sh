#!/usr/bin/env bash
# The scene tool shows our pool scene file under Xvfb after 200 updates: the
# crate that fell in floats half out of the water, the water's surface lies
# across the pool, the plank hangs on its hinge at its stop and the motor has
# turned the wheel.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

# Each channel within 6 of the wanted colour.
expect_near() {
  local got
  got=$(pixel "$1" "$2" "$3")
  read -r r g b <<<"$got"
  read -r wr wg wb <<<"${4//,/ }"
  for pair in "$r $wr" "$g $wg" "$b $wb"; do
    read -r have want <<<"$pair"
    [ $((have - want)) -le 6 ] && [ $((want - have)) -le 6 ] || die "$5 at ($2, $3): got $got, want $4"
  done
}
# Water: blue well above red, as the water's colour over the sky gives.
expect_water() {
  local got
  got=$(pixel "$1" "$2" "$3")
  read -r r g b <<<"$got"
  [ $((b - r)) -gt 90 ] || die "$4 at ($2, $3): got $got, want water"
}
# A body's figure from its "body" line: field 3 is x, 4 is y, 5 the rotation.
figure() { awk -v id="$1" -v f="$2" '$1 == "body" && $2 == id { print $f }' "$work/view.out"; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

# The 800x600 window: one world unit is one pixel at depth 0,
# with the world's origin at (400, 300) and y upwards.

cd "$work" || fail "no scratch folder"
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" --scene pool --frames 200 --png "$work/pool.png"
[ "$(grep '^ready' "$work/view.out")" = "ready 800 600" ] || die "surface is not 800 x 600"
grep -qE "ERROR|CRITICAL|could not|has no|refused|no material|not a finite|is skipped" "$work/view.err" &&
  die "problems logged"
[ -s "$work/pool.png" ] || die "no PNG written"

# The crate floats with its centre near the surface line (y -140) over the
# middle of the pool; the plank rests against its stop at -0.6.
crate_y=$(figure crate 4)
within "$crate_y" -160 -125 || die "the crate is not floating: y $crate_y"
within "$(figure crate 3)" 225 235 || die "the crate drifted: x $(figure crate 3)"
within "$(figure plank 5)" -0.65 -0.55 || die "the plank is not at its stop: $(figure plank 5)"
within "$(figure wheel 3)" -301 -299 || die "the wheel left its axle"

# The water fills the pool below the surface on both sides of the crate, with
# the sky above it; the crate's upper half shows unveiled above the water.
shot=$work/pool.png
for x in 500 560 700 760; do
  expect_water "$shot" "$x" 480 "water"
  expect_water "$shot" "$x" 520 "deep water"
  expect_near "$shot" "$x" 405 214,232,240 "sky over the water"
done
crate_top=$(awk -v y="$crate_y" 'BEGIN { printf "%d", 300 - (y + 15) }')
expect_near "$shot" 630 "$crate_top" 201,139,63 "crate above the water"
expect_water "$shot" 630 500 "water under the crate"
expect_near "$shot" 470 490 140,143,148 "left wall of the pool"
echo "PASS"
