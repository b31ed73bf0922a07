# Sourced after viewer.bash by the window tests that walk the real game's
# screens: each screen is told by a few pixels of the game's own art in the
# last screenshot ($shot), in the coordinates of a 1280 x 720 picture.
source "$(dirname "${BASH_SOURCE[0]}")/picture.bash"
shot=$work/shot.ppm
snap() { picture_shot "$shot"; }
# rgb X Y: the pixel of the last screenshot, as "r g b".
rgb() { pixel "$shot" "$1" "$2"; }

# The screens, each told by a few pixels of the game's own art.
world_map() {  # the sea left of the building, and the green "Change player" button at the bottom right
  local r g b
  read -r r g b <<<"$(rgb 520 288)"
  [ "$b" -gt 150 ] && [ "$r" -lt 90 ] || return 1
  read -r r g b <<<"$(rgb 910 574)"
  [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] && [ "$r" -lt 110 ]
}
name_dialog() {  # the light name field in the middle of the darkened screen
  local r g b
  read -r r g b <<<"$(rgb 640 360)"
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 170 ] || return 1
  read -r r g b <<<"$(rgb 100 100)"
  [ $((r + g + b)) -lt 40 ]
}
island_map() {  # the island's grass right of the middle
  local r g b
  read -r r g b <<<"$(rgb 900 200)"
  [ "$g" -gt 150 ] && [ "$r" -lt 150 ] && [ "$b" -lt 130 ]
}
# menu_box: the level's Menu button, its brown face at the bottom right, as
# "W H X Y" of its box.
menu_box() {
  local w h x y
  read -r w h x y <<<"$(convert "$shot" -crop 380x70+900+650 +repage -fuzz 6% -fill "#ff00ff" -opaque "rgb(90,61,30)" \
    -fill black +opaque "#ff00ff" -trim -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')"
  [ -n "${y:-}" ] && ((w > 40 && w < 200 && h > 20 && h < 70)) || return 1
  echo "$w $h $((900 + x)) $((650 + y))"
}
menu_shows() {  # the game menu: the bands close in and its green column stands in the middle
  local r g b
  read -r r g b <<<"$(rgb 640 20)"
  ((r + g + b < 30)) || return 1
  read -r r g b <<<"$(rgb 550 245)"
  ((g > r + 25 && g > b + 25))
}
# menu_buttons: the boxes of the game menu's buttons in the last shot, top
# to bottom (Resume, Back to the island, Restart level, Skip level, Quit), one
# "W H X Y" a line: the green faces of button size centred in
# the picture. The ground's grass, the same green, can show below the column
# between the bands, as a strip wider than any button (the whole crop).
menu_buttons() {
  convert "$shot" -crop 426x720+427+0 +repage -fuzz 12% -fill white -opaque "rgb(63,127,58)" \
    -fill black +opaque white -colorspace gray -threshold 50% \
    -define connected-components:verbose=true -define connected-components:area-threshold=400 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF ~ /gray\(255\)/ { split($2, g, /[x+]/); x = g[3] + 427; c = x + g[1] / 2
      if (g[1] >= 100 && g[1] <= 300 && g[2] >= 20 && g[2] <= 60 && c > 620 && c < 660) print g[1], g[2], x, g[4] }' |
    sort -k4 -n
}

# until_shows CHECK SECONDS: screenshots until CHECK holds (true), or SECONDS
# have passed (false; the last shot is looked at after them too).
until_shows() {
  local check=$1 deadline=$((SECONDS + $2))
  while :; do
    snap && "$check" && return 0
    ((SECONDS < deadline)) || return 1
    nap 0.3
  done
}

# hover_until X Y CHECK SECONDS: the pointer on picture point (X, Y) until a
# shot shows CHECK. Between shots it moves by a pixel of the screen and back:
# a busy game may take the first move before its buttons follow the pointer
# (while a movie still holds the mouse), and only a move tells them where it
# is. A pixel of the picture is less than one of a smaller screen, so the
# nudge is made on the screen.
hover_until() {
  local deadline=$((SECONDS + $4)) nudge=0
  while :; do
    move_to "$1" "$2" "$nudge"
    snap && "$3" && return 0
    ((SECONDS < deadline)) || return 1
    nudge=$((1 - nudge))
    nap 0.3
  done
}

# click_until X Y CHECK TIMES SECONDS: clicks at (X, Y) until CHECK holds, at
# most TIMES clicks. A click while a movie ends may be lost, so it is made
# again when CHECK does not hold SECONDS after it; each wait is SECONDS
# longer than the one before, so that a game too busy to show soon what a
# click did is not clicked again too soon, over the screen it went on to.
click_until() {
  local x=$1 y=$2 check=$3 n
  for ((n = 1; n <= $4; n++)); do
    move_to "$x" "$y"
    xdotool click 1
    until_shows "$check" $(($5 * n)) && return 0
  done
  return 1
}
