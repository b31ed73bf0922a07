#!/usr/bin/env bash
# The structure probe in a real window under Xvfb: Builder balls strung between
# two Anchors settle under gravity and are drawn with the body renderers; every
# strand shows its image between its balls, the hilited one brighter and the
# inactive one only a faint glow over the backdrop.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_structureview

# Red, green and blue of one pixel added up (0 to 765).
brightness() {
  convert "$1" -format "%[fx:int(255*(p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b)+0.5)]" info:
}

# A bridge: two anchors, three Builders on the deck and two above it; strand 1
# is hilited and the top one (8) inactive, so it carries nothing.
cat >"$work/structure.txt" <<'STRUCTURE'
camera 0 -60
steps 100
ball Anchor -240 -120
ball Anchor 240 -120
ball Builder -120 -120
ball Builder 0 -120
ball Builder 120 -120
ball Builder -60 -20
ball Builder 60 -20
strand 2 0
strand 2 3 hilited
strand 3 4
strand 4 1
strand 2 5
strand 5 3
strand 3 6
strand 6 4
strand 5 6 inactive
STRUCTURE

cd "$work" || fail "no scratch folder"
# Asked for a picture, the tool ends once it is written.
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" structure.txt --png "$work/structure.png"
[ "$(grep '^ready' "$work/view.out")" = "ready 800 600" ] || die "surface is not 800 x 600"
grep -qE "ERROR|CRITICAL|not understood|cannot|refused|no ball" "$work/view.err" && die "errors logged"
[ -s "$work/structure.png" ] || die "no PNG written"
[ "$(grep -c '^strand' "$work/view.out")" = 9 ] || die "not nine strands"
grep '^ball' "$work/view.out" | grep -vq ' attached$' && die "a ball fell off its structure"

shot=$work/structure.png
backdrop=$(brightness "$shot" 50 50)
plain=0
while read -r _ index x y look; do
  value=$(brightness "$shot" "$x" "$y")
  case $look in
    plain)
      [ "$value" -gt $((backdrop + 150)) ] || die "strand $index: no strand image at ($x, $y): $value"
      [ "$value" -gt "$plain" ] && plain=$value ;;
    hilited) hilited=$value ;;
    inactive) inactive=$value ;;
  esac
done < <(grep '^strand' "$work/view.out")
[ "$hilited" -gt $((plain + 60)) ] || die "the hilited strand ($hilited) is not brighter than the plain ones ($plain)"
[ "$inactive" -gt $((backdrop + 30)) ] || die "the inactive strand ($inactive) does not show over the backdrop ($backdrop)"
[ "$inactive" -lt $((plain - 100)) ] || die "the inactive strand ($inactive) is not faint beside the plain ones ($plain)"

# Balls are drawn over their strands.
while read -r _ index x y _; do
  value=$(brightness "$shot" "$x" "$y")
  [ "$value" -gt $((backdrop + 30)) ] || die "ball $index not drawn at ($x, $y)"
done < <(grep '^ball' "$work/view.out")
echo "structureview window test passed"
