#!/usr/bin/env bash
# The world map of the real program on a 1280 x 720 screen, with a save file
# of two players whose current one finished island 1, opened the corporation
# and has 3 new balls waiting at its tower: islands 1 and 2 show their open
# look and islands 3 to 5 their closed one, the corporation building is open,
# the player's name stands on the profile button at the bottom left and the
# new-balls counter reads "+3". A second start without a save file shows the
# same screen as a newcomer sees it: only island 1 open, the building closed,
# no profile button and no counter.
#   world_map.sh <kezmire> <build folder>
set -u
exe=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/game.bash" 1280x720
dump=$build/kezmire_profiledump
font=$build/game/res/fonts/outline_26
[ -x "$dump" ] || fail "no profile dump tool at $dump"
[ -f "$font.png" ] && [ -f "$font.txt" ] || fail "no baked font at $font"
export LC_ALL=C.UTF-8

# The save file: length-prefixed keys and values. Tess has played island 1's
# three levels (the two with a ball goal gave 1 and 2 balls over it, which
# stand in her tower of 3 and are her 3 new balls) and has the corporation
# open (flag 2); Bo has played nothing.
field() { printf '%d,%s' "${#1}" "$1"; }
player_home=$work/player
mkdir -p "$player_home/.Kezmire"
tower="b:Drained:-60:100:0:0:b:Drained:0:100:0:0:b:Drained:60:100:0:0"
tess="Tess,2,600,3,Foothold,5,20,40,Stilts,0,30,60,Ravine,5,25,50,0,_$tower,_,3"
bo="Bo,0,60,0,0,_,_,0"
{ field mrpp; field 0; field profile_0; field "$tess"; field profile_1; field "$bo"; printf ',0.'; } \
  >"$player_home/.Kezmire/pers3.dat"
saved=$("$dump" "$player_home/.Kezmire/pers3.dat") || fail "the dump refuses the save file: $saved"
for line in 'mrpp: 0' '  name: Tess' '  name: Bo' '  corporation unlocked: 1' '  newballs: 3' \
            '  towerballs: 3' '  island2: Switchback'; do
  grep -qxF "$line" <<<"$saved" || fail "the save file does not read as meant ('$line'): $saved"
done

shot=$work/shot.ppm
# rgb_of X Y W H: the pixels of the box in the last screenshot, one "r g b"
# line (0-255) each, row by row.
rgb_of() {
  convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 rgb:- | od -An -v -tu1 -w3
}
# Colour tests for awk: near(r, g, b, R, G, B, t) holds when each channel is
# within t of R G B.
near='function near(r, g, b, R, G, B, t) { return r - R < t && R - r < t && g - G < t && G - g < t && b - B < t && B - b < t }'

# The map shows the islands' own art on the open ones and, on the closed
# ones, the same art faded and darkened under the sea's blue. An island's
# look is told by its sand and grass: full colour when open, the faded
# colours when closed (the edges of the one look hold a few pixels of the
# other's colours). The camera shows the map at 1.2 screen pixels to a world
# unit around (0, 200); the boxes lie inside each island's art on screen
# and clear of the buttons and labels near it.
island_box=([1]="250 400 160 50" [2]="545 600 60 40" [3]="860 420 170 40" [4]="260 150 150 40" [5]="860 190 170 25")
# look ID OPEN CLOSED X Y W H: "open", "closed" or what was seen, OPEN and
# CLOSED being awk conditions on a pixel's r g b.
look() {
  rgb_of "$4" "$5" "$6" "$7" | awk -v id="$1" "$near"'
    { if ('"$2"') open++; else if ('"$3"') closed++ }
    END {
      if (open >= 300 && open > 10 * closed) print "open"
      else if (closed >= 300 && closed > 10 * open) print "closed"
      else printf "unclear(%s: %d open, %d closed pixels)\n", id, open, closed
    }'
}
island_look() {
  look "island$1" 'near($1, $2, $3, 232, 212, 154, 20) || near($1, $2, $3, 95, 165, 72, 20)' \
    'near($1, $2, $3, 87, 108, 117, 18) || near($1, $2, $3, 51, 96, 95, 18)' ${island_box[$1]}
}
# The building's six lit windows, yellow when open and dimmed when closed.
building_look() {
  look building 'near($1, $2, $3, 255, 226, 138, 22)' 'near($1, $2, $3, 131, 131, 106, 18)' 610 225 60 145
}
# The profile button shows the player's name in white: the number of white
# pixels in the bottom left of the screen and their box on the screen, as
# "N LEFT TOP RIGHT BOTTOM".
name_pixels() {
  rgb_of 0 560 400 160 | awk '
    $1 > 222 && $2 > 222 && $3 > 222 {
      x = (NR - 1) % 400; y = 560 + int((NR - 1) / 400)
      if (!n++) { left = right = x; top = bottom = y }
      if (x < left) left = x; if (x > right) right = x; if (y < top) top = y; if (y > bottom) bottom = y
    }
    END { print n + 0, left + 0, top + 0, right + 0, bottom + 0 }'
}

# Reading the new-balls counter: its letters are the baked font's glyphs in
# the label's yellow. Each glyph of the label (a connected patch of yellow) is
# matched against the font's "+" and digits, all brought to one size; the
# closest one names it.
glyphs="+0123456789"
charlist=$(sed -n 's/^Define CharList (\(.*\))$/\1/p' "$font.txt")
mapfile -t rects < <(sed -n 's/^Define RectList (\(.*\))$/\1/p' "$font.txt" | grep -o '([0-9]*, [0-9]*, [0-9]*, [0-9]*)' | tr -d '(),')
for ((i = 0; i < ${#glyphs}; i++)); do
  c=${glyphs:i:1}
  index=$(awk -F', ' -v c="'$c'" '{ for (i = 1; i <= NF; i++) if ($i == c) { print i - 1; exit } }' <<<"$charlist")
  [ -n "$index" ] || fail "no '$c' in the font's character list"
  read -r x y w h <<<"${rects[$index]}"
  convert "$font.png" -crop "${w}x${h}+$x+$y" +repage -background black -alpha remove \
    -fx "r>0.7 && g>0.7 && b>0.7 ? 1 : 0" -trim +repage -resize '16x24!' "$work/glyph$i.png"
done
# The counter stands right of the building's top, at (700, 168) on the screen.
read_counter() {
  local mask=$work/counter.png text="" geometry best score i s
  rgb_of 650 130 160 75 | awk 'BEGIN { print "P2 160 75 1" } { print ($1 > 191 && $2 > 166 && $3 < 179 && $1 - $3 > 64) }' |
    convert pgm:- "$mask"
  while read -r geometry; do
    convert "$mask" -crop "$geometry" +repage -resize '16x24!' "$work/seen.png"
    best= score=2
    for ((i = 0; i < ${#glyphs}; i++)); do
      s=$(compare -metric RMSE "$work/seen.png" "$work/glyph$i.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
      awk -v s="$s" -v t="$score" 'BEGIN { exit !(s < t) }' && { best=${glyphs:i:1}; score=$s; }
    done
    # A patch like no glyph of the font reads as "?".
    awk -v s="$score" 'BEGIN { exit !(s < 0.35) }' || best="?"
    text+=$best
  done < <(convert "$mask" -define connected-components:verbose=true -connected-components 8 null: |
    awk '/gray\(255\)|srgb\(255,255,255\)/ && $4 >= 40 { split($2, g, "+"); print g[2], $2 }' | sort -n | cut -d' ' -f2)
  echo "$text"
}

# until_shows CHECK SECONDS: screenshots until CHECK holds. The game puts the
# pointer in the middle of the screen, on the building, when it opens its
# window: before each shot it goes back to open sea, far enough from every
# button that none grows toward it or shows its hover look (the sea left of
# island 1, which the 16:9 picture shows beside the map proper).
until_shows() {
  local start=$SECONDS
  while [ $((SECONDS - start)) -lt "$2" ]; do
    xdotool mousemove 64 480
    nap 0.5
    import -window root "$shot" && "$1" && return 0
  done
  return 1
}
# start HOME: the game with that home folder; waits until it has loaded.
start() {
  log=$1/game.log
  HOME=$1 "$exe" >"$log" 2>&1 &
  game=$!
  await "$log" 'loading game complete'
}

# Each check waits for the whole screen it expects: the start movies play
# over the map first.
reason="no screenshot"
declare -a seen
see_buttons() {
  local n
  for n in 1 2 3 4 5; do seen[$n]=$(island_look "$n"); done
  seen[6]=$(building_look)
  reason="islands 1-5 and building: ${seen[*]:1}"
}
players_map() {
  see_buttons
  [ "${seen[*]:1}" = "open open closed closed closed open" ] || return 1
  read -r n left top right bottom <<<"$(name_pixels)"
  reason="$n white pixels from ($left, $top) to ($right, $bottom) at the bottom left"
  # The button stands at (140, 650); the name is drawn left of that point.
  [ "$n" -ge 60 ] && [ "$left" -ge 40 ] && [ "$right" -le 180 ] && [ "$top" -ge 620 ] && [ "$bottom" -le 700 ] ||
    return 1
  counter=$(read_counter)
  reason="the new-balls counter reads '$counter'"
  [ "$counter" = "+3" ]
}
newcomers_map() {
  see_buttons
  [ "${seen[*]:1}" = "open closed closed closed closed closed" ] || return 1
  read -r n left top right bottom <<<"$(name_pixels)"
  reason="$n white pixels from ($left, $top) to ($right, $bottom) at the bottom left"
  [ "$n" -lt 10 ] || return 1
  counter=$(read_counter)
  reason="the new-balls counter reads '$counter'"
  [ -z "$counter" ]
}

start "$player_home"
until_shows players_map 600 || die "Tess's world map: $reason"
cp "$shot" "$work/players_map.ppm"
echo "Tess's world map: islands 1-5 and building ${seen[*]:1}; name at the bottom left; counter '$counter'"
stop_game
grep -qx '  newballs: 3' <<<"$("$dump" "$player_home/.Kezmire/pers3.dat")" || die "the new balls were lost"

newcomer_home=$work/newcomer
mkdir -p "$newcomer_home"
start "$newcomer_home"
until_shows newcomers_map 600 || die "a newcomer's world map: $reason"
cp "$shot" "$work/newcomers_map.ppm"
echo "a newcomer's world map: islands 1-5 and building ${seen[*]:1}; no name; no counter"
stop_game
echo "world map window test passed"
