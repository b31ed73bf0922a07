# The question machine's terminal in "MOM" with nobody near it, at one
# full-screen shape of KEZMIRE_SCREEN (WxH), as a player meets it: from a
# copy of the game data whose free builders start right of the structure, far
# from the terminal. The terminal stands in the panning margin along the
# bottom of the screen: the pointer resting on it holds the view, so it stays
# under the pointer. A click on it brings the "Nobody there" pop-up: its
# button's words stand inside the button's face, the line under the title
# passes below the title's letters, and the level's Menu button, which rests
# while the pop-up shows, is drawn shaded. The pop-up's button closes it and
# the Menu button is live again. Points and pixels are those of a 1280 x 720
# picture wherever the game shows it. Run by the come_closer_*.sh scripts:
#   bash lib/come_closer.bash <kezmire> <build folder>
# SHOTS=<folder> keeps the screenshot of the pop-up there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && convert "$1" "$SHOTS/come-closer-$screen.png"; return 0; }

level_file=$work/game/res/levels/MOM/MOM.level
cp "$exe" "$work/kezmire" || fail "cannot copy $exe"
cp -r "$build/game" "$work/game" || fail "no game data in $build"
sed -i -E 's/(id="f[0-9]+" x=")-/\1/' "$level_file"
grep -q 'id="f1" x="420"' "$level_file" || fail "MOM's free builders could not be moved"
exe=$work/kezmire

# near R G B X Y: whether the last screenshot's pixel is within about 16 of the colour.
near() {
  local r g b
  read -r r g b <<<"$(rgb "$4" "$5")"
  (((r - $1) * (r - $1) + (g - $2) * (g - $2) + (b - $3) * (b - $3) <= 768))
}
# The terminal's red button where the camera leaves it, and no band at the top.
terminal_shown() { near 192 57 43 303 597 && ! near 0 0 0 640 30; }
# differing A B W H X Y: pixels of the box that differ clearly between two shots.
differing() {
  convert "$1" -crop "$3x$4+$5+$6" +repage "$work/crop_a.ppm"
  convert "$2" -crop "$3x$4+$5+$6" +repage "$work/crop_b.ppm"
  compare -metric AE -fuzz 12% "$work/crop_a.ppm" "$work/crop_b.ppm" null: 2>&1 | awk '{ printf "%.0f", $1 }'
}
# box_of PNG COLOUR MIN_AREA: the largest patch of COLOUR (a little fuzz) of at
# least MIN_AREA pixels, as "W H X Y".
box_of() {
  convert "$1" -fuzz 5% -fill "#ff00ff" -opaque "$2" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
    -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold="$3" \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF ~ /^graya?\(255/ && $4 > area { area = $4; box = $2 }
      END { if (!area) exit 1; split(box, g, /[x+]/); print g[1], g[2], g[3], g[4] }'
}
# pixels_box PNG W H X Y TEST: the box of the pixels of the crop for which the
# awk TEST on r, g and b holds, as "X0 Y0 X1 Y1 N" in picture points ("- - - - 0"
# for none).
pixels_box() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v dx="$4" -v dy="$5" "{ x = \$1; y = \$2; r = \$3; g = \$4; b = \$5 }
      $6 { n++; if (n == 1 || x < x0) x0 = x; if (n == 1 || x > x1) x1 = x; if (n == 1 || y < y0) y0 = y;
           if (n == 1 || y > y1) y1 = y }
      END { if (!n) { print \"- - - - 0\"; exit } print x0 + dx, y0 + dy, x1 + dx, y1 + dy, n }"
}
# The pop-up's colours (content/res/images/global/popup_gizmo.svg and
# wide_button_up.svg): its inner fill, the line under its title and its
# button's face; its words are white.
popup_fill="#3c5638"
title_line="#7fa35c"
button_face="#4d7a3a"
# Light and grey, as the words are also where a scaled picture blends them
# into the green: not the yellowish green of the rims.
white='r > 160 && b > 150 && g - b < 40'
# menu_face PNG: pixels of the Menu button's brown face at the bottom right,
# thousands when it is drawn live, a few of its shaded edge when it rests.
menu_face() { colour_count "$1" "rgb(90,61,30)" 380 70 900 650; }
popup_shows() { box_of "$1" "$button_face" 1000 >/dev/null && box_of "$1" "$popup_fill" 20000 >/dev/null; }

start_level MOM
until_shows terminal_shown 600 || die "the terminal never showed where the camera leaves it"
# The opening's band slides out; then the view pans under a pointer in the margin.
wait_updates 60 || die "the game stopped updating"
snap
(($(menu_face "$shot") >= 1000)) || die "no live Menu button at the bottom right"

move_to 640 300
wait_updates 20 || die "the game stopped updating"
snap
cp "$shot" "$work/before.ppm"
move_to 303 597
wait_updates 150 || die "the game stopped updating"
snap
# The terminal's screen, above its button, which lights under the pointer.
slid=$(differing "$work/before.ppm" "$shot" 100 60 255 505)
echo "pixels of the terminal's screen changed while the pointer rested on it: $slid"
((slid <= 30)) || die "the view moved under the pointer resting on the terminal ($slid pixels of its screen changed)"

xdotool click 1
shot_ok=
for _ in $(seq 1 200); do
  snap
  popup_shows "$shot" && { shot_ok=1; break; }
  nap 0.3
done
[ -n "$shot_ok" ] || die "no 'Nobody there' pop-up after the click on the terminal"
# Away from the pop-up's button, so that it shows its face as it rests.
move_to 640 100
wait_updates 20 || die "the game stopped updating"
snap
cp "$shot" "$work/popup.ppm"
keep "$work/popup.ppm"

read -r fw fh fx fy <<<"$(box_of "$work/popup.ppm" "$button_face" 1000)" || die "the pop-up's button has no face"
# The button's words: white, across the face's rows, from well left to well right of it.
read -r lx0 ly0 lx1 ly1 letters <<<"$(pixels_box "$work/popup.ppm" $((fw + 160)) "$fh" $((fx - 80)) "$fy" "$white")"
echo "button face ${fw}x$fh at ($fx, $fy); its words from ($lx0, $ly0) to ($lx1, $ly1), $letters pixels"
((letters >= 30)) || die "no words on the pop-up's button"
((lx0 > fx && lx1 < fx + fw - 1)) || die "the button's words run past its face: words $lx0..$lx1, face $fx..$((fx + fw - 1))"

# The title's letters and the line under it, in the top fifth of the pop-up.
read -r pw ph px py <<<"$(box_of "$work/popup.ppm" "$popup_fill" 20000)" || die "no pop-up panel"
read -r _ _ _ ty1 title <<<"$(pixels_box "$work/popup.ppm" "$pw" $((ph / 5)) "$px" "$py" "$white")"
read -r _ ly0 _ _ line <<<"$(pixels_box "$work/popup.ppm" "$pw" $((ph / 5)) "$px" "$py" \
  "r > 112 && r < 142 && g > 148 && g < 178 && b > 77 && b < 107")"
echo "panel ${pw}x$ph at ($px, $py); title letters down to $ty1 ($title pixels); line from $ly0 ($line pixels)"
((title >= 30 && line >= 30)) || die "the pop-up shows no title ($title pixels) or no line under it ($line pixels)"
((ly0 > ty1)) || die "the line under the title crosses its letters (line from $ly0, letters down to $ty1)"

resting=$(menu_face "$work/popup.ppm")
((resting < 300)) || die "the Menu button rests under the pop-up but is drawn live ($resting pixels of its face)"

# The button closes the pop-up; the Menu button takes clicks again.
move_to $((fx + fw / 2)) $((fy + fh / 2))
wait_updates 5 || die "the game stopped updating"
xdotool click 1
gone=
for _ in $(seq 1 200); do
  snap
  ! popup_shows "$shot" && (($(menu_face "$shot") >= 1000)) && { gone=1; break; }
  nap 0.3
done
[ -n "$gone" ] || die "the pop-up's button did not close it, or the Menu button stayed shaded"
end_game
echo PASS
