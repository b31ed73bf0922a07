# One window shape of the real game, from a first run with no profile: a
# full screen of KEZMIRE_SCREEN (WxH), or with KEZMIRE_WINDOWED set a window
# of 1600 x 900 on that screen. The game draws its 1600 x 900 surface into
# the window, letterboxed to that shape. Run by the shapes_*.sh scripts:
#   bash lib/shapes.bash <kezmire> <build folder>
# Checked, each step waiting for what it expects on the screen or in the log:
#   - the window covers the screen (full screen) or is 1600 x 900 (windowed);
#   - at five points of the surface (near its four corners and its middle)
#     the cursor is drawn within 3 pixels of the pointer;
#   - the world map shows each of the five islands whole, found by its
#     colours where the map puts it;
#   - island 1 asks a name, "Ann" and OK open its map, its first level plays;
#   - in the level the counter ends left of the Menu button;
#   - a click on Menu opens the game menu and one on Resume closes it;
#   - a click on Retry asks to retry; the question's Skip button keeps the
#     Menu button's margins from the bottom and right edges, and its OK and
#     Cancel at least that margin from the bottom;
#   - OK on the question restarts the level.
# SHOTS=<folder> keeps screenshots of the world map, the island map, the
# level and its menu there.
set -u
exe=$1
build=$2
screen=${KEZMIRE_SCREEN:-1280x720}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/game.bash" "$screen"
source "$here/screens.bash"
source "$here/play.bash"
source "$here/cursor.bash"
shape="$screen${KEZMIRE_WINDOWED:+ windowed}"
die() {
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  show_logs
  fail "$shape: $*"
}
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/${shape// /-}-$1.png"; return 0; }

if [ -n "${KEZMIRE_WINDOWED:-}" ]; then
  mkdir -p "$HOME/.Kezmire"
  printf '10,fullscreen5,false,0.' >"$HOME/.Kezmire/pers3.dat"
fi
KEZMIRE_DEBUG_LOG=1 "$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows world_map 600 || die "the world map never showed"

# The window: the whole screen, or the size asked for, centred.
read -r sw sh <<<"${screen/x/ }"
geometry=$(xwininfo -root -tree | grep -o '"Kezmire".*' | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -1)
if [ -n "${KEZMIRE_WINDOWED:-}" ]; then
  want="1600x900+$(((sw - 1600) / 2))+$(((sh - 900) / 2))"
else
  want="${sw}x${sh}+0+0"
fi
[ "$geometry" = "$want" ] || die "the game's window is $geometry, not $want"
read -r px py pw ph <<<"$(picture_rect)"
echo "window $geometry, picture ${pw}x$ph at ($px, $py)"

# surface_pixel X Y: the screen pixel that shows point (X, Y) of the surface.
surface_pixel() {
  awk -v x="$1" -v y="$2" -v r="$px $py $pw $ph" \
    'BEGIN { split(r, p, " "); printf "%d %d\n", p[1] + x * p[3] / 1600 + 0.5, p[2] + y * p[4] / 900 + 0.5 }'
}
# gap PNG X Y down|right R G B: from point (X, Y) inside a button of a 1280 x
# 720 picture toward its bottom (or right) edge, how many pixels lie between
# the button's last pixel and the edge; a pixel is the button's when it
# differs from the colour around the button (R G B) by more than 60.
gap() {
  local crop
  if [ "$4" = down ]; then crop="1x$((720 - $3))+$2+$3"; else crop="$((1280 - $2))x1+$2+$3"; fi
  convert "$1" -crop "$crop" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v d="$4" -v r="$5" -v g="$6" -v b="$7" '
      function abs(v) { return v < 0 ? -v : v }
      { i = d == "down" ? $2 : $1; n = i + 1; if (abs($3 - r) + abs($4 - g) + abs($5 - b) > 60) last = i }
      END { print n - 1 - last }'
}
for point in "60 60" "1540 60" "60 840" "1540 840" "800 450"; do
  read -r x y <<<"$(surface_pixel $point)"
  xdotool mousemove "$x" "$y"
  seen=$(steady_cursor_near "$x" "$y") || die "no cursor near ($x, $y), the pointer at surface point ($point)"
  within "$seen" "$x" "$y" 3 || die "the cursor is drawn at ($seen), the pointer is at ($x, $y) (surface point $point)"
  echo "surface point ($point): pointer at ($x, $y), cursor drawn at ($seen)"
done

# Each island: the pieces of its sand and grass (open) or their faded
# colours (shut) around the middle the map gives it, in the 1280 x 720
# picture (the camera shows 1.2 pixels to a world unit around (0, 200)),
# together at least 200 x 120 pixels and clear of the picture's edges.
xdotool mousemove $(surface_pixel 60 840)
snap
cp "$shot" "$work/world.ppm"
keep world
pieces=$(convert "$shot" -fuzz 7% -fill "#ff00ff" -opaque "rgb(232,212,154)" -opaque "rgb(95,165,72)" \
  -opaque "rgb(87,108,117)" -opaque "rgb(51,96,95)" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
  -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold=1500 \
  -connected-components 8 null: | awk 'NR > 1 && $NF == "gray(255)" { print $2, $3 }')
for island in "1 334 384" "2 640 588" "3 946 384" "4 334 132" "5 946 132"; do
  read -r n cx cy <<<"$island"
  box=$(awk -v cx="$cx" -v cy="$cy" '{
      split($2, c, ","); if ((c[1] - cx) ^ 2 + (c[2] - cy) ^ 2 > 90 ^ 2) next
      split($1, g, /[x+]/); l = g[3]; t = g[4]; r = l + g[1] - 1; b = t + g[2] - 1
      if (!n++ || l < L) L = l; if (n == 1 || t < T) T = t; if (n == 1 || r > R) R = r; if (n == 1 || b > B) B = b
    } END { if (n) print L, T, R, B }' <<<"$pieces")
  [ -n "$box" ] || die "island $n: none of its colours around ($cx, $cy)"
  read -r l t r b <<<"$box"
  ((r - l >= 200 && b - t >= 120)) || die "island $n: only ${box} of it shows"
  ((l > 2 && t > 2 && r < 1277 && b < 717)) || die "island $n: it reaches the picture's edge (${box})"
  echo "island $n: from ($l, $t) to ($r, $b)"
done

reason=""
name_first_player Ann || die "$reason"
until_shows island_map 180 || die "island 1's map never showed"
keep island
play_first_level || die "$reason"
wait_opening_over || die "the letterbox never lifted"

# The counter ("0 of 4 collected", light words) ends left of the Menu button
# (its brown face) at the bottom right, with room between them; both lie
# below the level's ground, which is brown higher up.
snap
cp "$shot" "$work/level.ppm"
keep level
menu=$(menu_box) || die "no Menu button at the bottom right"
read -r mw mh mx my <<<"$menu"
menu_left=$((mx - 4))
menu_x=$((mx + mw / 2))
menu_y=$((my + mh / 2))
read -r n right <<<"$(convert "$shot" -crop 680x60+600+655 +repage -depth 8 txt:- |
  sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
  awk -v left="$((menu_left - 600))" '$1 < left && $3 >= 225 && $4 >= 225 && $5 >= 225 { n++; if ($1 > r) r = $1 }
    END { print n + 0, r + 600 }')"
((n >= 150)) || die "no counter left of the Menu button ($n light pixels)"
((right < menu_left - 3)) || die "the counter runs to x $right, the Menu button starts at x $menu_left"
echo "counter ends at x $right, the Menu button starts at x $menu_left"

# Menu opens the game menu; Resume takes it away again.
menu_gone() { (($(brightness "$shot" 640 3) > 300)); }
click_until 1217 688 menu_shows 5 10 || die "no game menu after clicks on Menu"
keep menu
click_until 640 245 menu_gone 5 15 || die "the game menu stayed after clicks on Resume"
move_to 640 360

# Retry asks first; OK on that question restarts the level.
asked() {
  local r g b
  read -r r g b <<<"$(rgb 640 60)"
  ((r + g + b < 40)) && find_colour "$shot" "#3f7f3a" >/dev/null
}
click_until 63 688 asked 5 10 || die "no question after clicks on Retry"
keep retry

# The question's buttons keep the level's margins: Skip (its blue face) sits
# as far from the bottom and right edges as the Menu button does over the
# level, OK and Cancel no nearer the bottom edge. The question's backdrop is
# black, the level's bottom band light.
read -r br bg bb <<<"$(pixel "$work/level.ppm" "$menu_x" 719)"
hud_bottom=$(gap "$work/level.ppm" "$menu_x" "$menu_y" down "$br" "$bg" "$bb")
hud_right=$(gap "$work/level.ppm" "$menu_x" "$menu_y" right "$br" "$bg" "$bb")
at=$(find_colour "$shot" "#3a4f7a") || die "no Skip button on the question"
read -r sx sy <<<"$at"
skip_bottom=$(gap "$shot" "$sx" "$sy" down 0 0 0)
skip_right=$(gap "$shot" "$sx" "$sy" right 0 0 0)
echo "margins: Menu $hud_bottom px from the bottom and $hud_right px from the right, Skip $skip_bottom and $skip_right"
((hud_bottom >= 4)) || die "the Menu button is $hud_bottom px from the bottom edge"
((skip_bottom - hud_bottom <= 2 && hud_bottom - skip_bottom <= 2)) ||
  die "Skip is $skip_bottom px from the bottom edge, the Menu button $hud_bottom px"
((skip_right - hud_right <= 2 && hud_right - skip_right <= 2)) ||
  die "Skip is $skip_right px from the right edge, the Menu button $hud_right px"
for face in "OK #3f7f3a" "Cancel #7a3a3a"; do
  read -r name colour <<<"$face"
  at=$(find_colour "$shot" "$colour") || die "no $name button on the question"
  read -r bx by <<<"$at"
  below=$(gap "$shot" "$bx" "$by" down 0 0 0)
  ((below >= hud_bottom - 2)) || die "$name is $below px from the bottom edge, the Menu button $hud_bottom px"
done
read -r ox oy <<<"$(find_colour "$shot" "#3f7f3a")"
# A click may be lost; one that is taken may show late: each wait is longer.
for n in 1 2 3; do
  move_to "$ox" "$oy"
  wait_updates 5 || die "the game stopped updating"
  xdotool click 1
  wait_for "restarting level 'Foothold'" 1 $((60 * n)) && break
done
wait_for "restarting level 'Foothold'" 1 1 || die "no restart after clicks on OK at ($ox, $oy)"

kill -TERM "$game"
wait "$game"
rc=$?
game=""
signal_end $rc || die "exit status $rc after SIGTERM"
echo PASS
