#!/usr/bin/env bash
# A movie in a real window under Xvfb: "levelinfotransition_in" played with a
# level name, photographed once the card is up. The screen has gone black around the
# level card, and the card shows the name it was given: a long name makes a
# wide line of text, a short one a narrow line.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

# The width of the bright (text) pixels in a box, 0 when there are none.
bright_width() {
  local box
  box=$(convert "$1" -crop "$2" +repage -colorspace gray -threshold 70% -format "%@" info:)
  case $box in
    0x0*|"") echo 0 ;;
    *) echo "${box%%x*}" ;;
  esac
}

cd "$work" || fail "no scratch folder"

# Plays the movie with the given name; the screenshot goes to $work/<shot>.png.
play() {
  local name=$1 shot=$2
  cat >"$work/scene.txt" <<SCENE
background FF3070B0
movieparam LEVEL_NAME $name
movieparam LEVEL_TEXT Mind the gap
movieparam ISLAND_ICON IMAGE_GLOBAL_TEXT_FIELD_BG1
movie levelinfotransition_in
SCENE
  KEZMIRE_DEBUG_LOG=1 start_viewer "$tool" scene.txt --png "$work/$shot.png" --movie-time 0.9
  await "$work/view.out" '^movie '
  # The log up to the picture: what the process says as it exits (a leak
  # report of a system library under the sanitizer) does not count.
  cp "$work/view.err" "$work/view.err.ready"
  # Asked for a picture, the tool ends once it is written.
  viewer_ended || die "the tool did not end well once its picture was written"
  grep -qE "ERROR|CRITICAL|not understood|cannot|refused|could not" "$work/view.err.ready" && die "errors logged"
  [ -s "$work/$shot.png" ] || die "no PNG written"
  # The card is fully up from 0.8 s; the movie's last frame, at 1 s, holds it.
  local at
  at=$(sed -n 's/^movie //p' "$work/view.out")
  awk -v t="$at" 'BEGIN { exit !(t >= 0.8) }' || die "the picture was taken at $at s, before the card was up"
}

play "Wobbly Bridge Crossing" long
# The 800-pixel window shows the middle of the 1095-pixel stage at full
# height; the stage's centre is the window's. Around the card all is black.
[ "$(pixel "$work/long.png" 15 15)" = "0 0 0" ] || die "the screen is not black around the card"
[ "$(pixel "$work/long.png" 785 585)" = "0 0 0" ] || die "the screen is not black around the card"
# The name's line at stage y 262, the level text's at 352.
long=$(bright_width "$work/long.png" 700x40+50+242)
[ "$long" -gt 350 ] || die "the long name is only $long pixels wide"
[ "$(bright_width "$work/long.png" 700x30+50+338)" -gt 80 ] || die "no level text below the name"

play "Iv" short
short=$(bright_width "$work/short.png" 700x40+50+242)
[ "$short" -gt 10 ] && [ "$short" -lt 100 ] || die "the short name is $short pixels wide"
echo "movie window test passed"
