#!/usr/bin/env bash
# "kezmire MOM" under Xvfb at 1280 x 720: a press on the terminal, with
# builders standing beside it from the start, opens the talking machine; its
# window and question list show; the first question is picked and its answer
# read piece by piece, one click each, until the list is back; the X closes
# the machine and the level moves again.
set -u
exe=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720

# near R G B X Y PNG: whether the pixel at (X, Y) is within about 16 of the colour.
near() {
  local r g b
  read -r r g b <<<"$(pixel "$6" "$4" "$5")"
  [ $(((r - $1) * (r - $1) + (g - $2) * (g - $2) + (b - $3) * (b - $3))) -le 768 ]
}
# count PNG W H X Y EXPRESSION: pixels of the crop for which the -fx expression holds.
count() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -fx "$6" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# differing A B W H X Y: pixels of the crop that differ clearly between two shots.
differing() {
  convert "$1" -crop "$3x$4+$5+$6" +repage "$work/crop_a.ppm"
  convert "$2" -crop "$3x$4+$5+$6" +repage "$work/crop_b.ppm"
  compare -metric AE -fuzz 12% "$work/crop_a.ppm" "$work/crop_b.ppm" null: 2>&1 | awk '{ printf "%.0f", $1 }'
}

# What the screen shows, with the camera settled on the terminal's side of the
# cellar and the machine's window centred on the screen.
terminal_shown() { near 192 57 43 303 597 "$1" && ! near 0 0 0 640 30 "$1"; }
machine_choosing() { near 29 38 56 260 120 "$1" && near 244 247 255 880 372 "$1" && near 217 221 230 1033 72 "$1"; }
list_extended() { machine_choosing "$1" && near 244 247 255 880 428 "$1"; }
bubble_shown() { near 251 251 247 400 600 "$1"; }
machine_gone() { ! near 29 38 56 260 120 "$1" && ! bubble_shown "$1"; }

# No edge panning: the terminal and the machine's X lie in the panning
# margins, where a resting pointer would move the view.
mkdir -p "$HOME/.Kezmire"
cat >"$HOME/.Kezmire/config.user.txt" <<'CONFIG'
<config>
  <setting name="panning_margin" value="0"/>
</config>
CONFIG
start_level MOM
shot_until terminal_shown 600 || die "the terminal never showed where the camera leaves it"

# The splash lasts 2.8 s of the game's clock, then the window offers the list.
xdotool mousemove 303 597 click 1
await_updates "$log" "$game" 140 || die "the game stopped updating"
shot_until machine_choosing || die "no machine window with its question list after the press on the terminal"
cp "$shot" "$work/window.ppm"

# A pick less than half a second after the list opened is ignored, and the
# game's clock may run behind: the list is opened again until a pick is
# taken. A busy game shows late what a click did, so each wait is longer.
picked=
for n in 1 2 3 4 5; do
  xdotool mousemove 640 372 click 1
  shot_until list_extended $((30 * n)) || continue
  await_updates "$log" "$game" 30 || die "the game stopped updating"
  xdotool mousemove 640 388 click 1
  shot_until bubble_shown $((30 * n)) && { picked=1; break; }
done
[ -n "$picked" ] || die "picking the first question never brought an answer"

# The first piece: dark text across the middle of the bubble, once it has slid in.
text_in_bubble() {
  bubble_shown "$1" && [ "$(count "$1" 500 30 390 530 "r<0.3 && g<0.3 && b<0.35 ? 1 : 0")" -gt 300 ]
}
shot_until text_in_bubble 300 || die "no text in the answer's bubble"
await_updates "$log" "$game" 50 || die "the game stopped updating"
import -window root "$work/piece1.ppm"
text_in_bubble "$work/piece1.ppm" || die "the answer's first piece did not stay"

# One click for each piece; the list comes back after the last one. Each
# piece has slid in (50 updates after its text shows) before it is clicked.
# A click made while a piece still slides in would be too early for its
# waiter, so the click is repeated when nothing changes; a busy game shows
# late what a click did, so each wait is longer than the one before.
changed_piece() {
  machine_choosing "$1" || { text_in_bubble "$1" && [ "$(differing "$1" "$work/piece1.ppm" 600 40 340 520)" -gt 200 ]; }
}
clicks=0
# next_piece CHECK: clicks the bubble until a shot shows CHECK.
next_piece() {
  local n
  for n in 1 2 3 4 5 6; do
    xdotool mousemove 640 630 click 1
    clicks=$((clicks + 1))
    shot_until "$1" $((10 * n)) && return 0
  done
  return 1
}
next_piece changed_piece || die "clicks never moved the answer on from its first piece"
machine_choosing "$shot" && die "the answer ended after its first piece; it has two"
await_updates "$log" "$game" 50 || die "the game stopped updating"
next_piece machine_choosing || die "the question list never came back after the answer"
echo "answer read in $clicks clicks"

# The X closes the machine; the builders on the floor walk again: a shot
# some updates after it went, then shots until the floor has changed.
xdotool mousemove 1033 72 click 1
shot_until machine_gone 300 || die "the machine did not close on its X"
xdotool mousemove 640 300
await_updates "$log" "$game" 50 || die "the game stopped updating"
import -window root "$work/after1.ppm"
moved() { (($(differing "$work/after1.ppm" "$1" 1280 100 0 560) > 150)); }
shot_until moved 300 ||
  die "no ball moved after the machine closed ($(differing "$work/after1.ppm" "$shot" 1280 100 0 560) pixels changed)"
end_game
echo "PASS"
