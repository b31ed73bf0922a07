# The titles that play over the world map at one full-screen shape of
# KEZMIRE_SCREEN (WxH): from a save file whose player has played the first
# three islands (so the fourth is open and the corporation shows its three-
# dimensional look) and destroyed the tower (so the ruins show beside it),
# the pointer rests on each island and on both buildings in turn, which
# covers the three places a title takes: an island's, the corporation's and
# the ruins'. Each line of the title (the name and the description) stands
# on its plate, found by its fill, which nothing else on the world map has;
# inside it the words read clearly, their letters at a contrast of at least
# 4.5 to 1 with the plate (WCAG's relative luminance), and nothing but the
# letters and the plate shows there. Points and pixels are those of a
# 1280 x 720 picture wherever the game shows it. Run by the world_titles_*.sh
# scripts:
#   bash lib/world_titles.bash <kezmire> <build folder>
# SHOTS=<folder> keeps a screenshot of each title there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && convert "$1" "$SHOTS/world-titles-$screen-$2.png"; return 0; }

# The save file: length-prefixed keys and values. Tess has played every level
# of the first three islands and has the corporation open and destroyed.
field() { printf '%d,%s' "${#1}" "$1"; }
played=""
for level in Foothold Stilts Ravine Switchback Kettle MOM Chimney Sluice EconomicDivide Hourglass Lighthouse; do
  played+=",$level,5,20,40"
done
mkdir -p "$HOME/.Kezmire"
{ field mrpp; field 0; field profile_0; field "Tess,6,600,11$played,0,_,_,0"; printf ',0.'; } >"$HOME/.Kezmire/pers3.dat"
saved=$("$build/kezmire_profiledump" "$HOME/.Kezmire/pers3.dat") || fail "the dump refuses the save file: $saved"
for line in '  corporation destroyed: 1' '  island4: HelloWorld'; do
  grep -qxF "$line" <<<"$saved" || fail "the save file does not read as meant ('$line'): $saved"
done

# The world map with this save: the sea between the first island and the
# buildings, and the green "Change player" button at the bottom right.
map_shows() {
  local r g b
  read -r r g b <<<"$(rgb 400 300)"
  ((b > 150 && r < 90)) || return 1
  read -r r g b <<<"$(rgb 910 574)"
  ((g > r && g > b && r < 110))
}
# The plate's fill (content/res/images/global/title_plate.svg).
plate_fill="#f3e9cf"
# plates PNG: the box of each plate in the picture, as "W H X Y" lines.
plates() {
  convert "$1" -fuzz 4% -fill "#ff00ff" -opaque "$plate_fill" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
    -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold=1000 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF ~ /^graya?\(255/ && $4 >= 1500 { split($2, g, /[x+]/); print g[1], g[2], g[3], g[4] }'
}

KEZMIRE_DEBUG_LOG=1 "$exe" >"$log" 2>&1 &
game=$!
wait_for "loading game complete" 1 600 || die "the game never finished loading"
until_shows map_shows 600 || die "the world map never showed"

# Each spot lies on its island's or building's art and away from where the
# titles stand.
spots=("island1 290 420" "island2 640 590" "island3 950 420" "island4 290 150" "island5 990 150"
  "corporation 562 420" "ruins 718 420")
# titled: whether the last shot shows the plates of a title's two lines (in
# $found).
titled() {
  mapfile -t found < <(plates "$shot")
  ((${#found[@]} == 2))
}
# untitled: whether the last shot shows no plate at all.
untitled() {
  mapfile -t found < <(plates "$shot")
  ((${#found[@]} == 0))
}
for spot in "${spots[@]}"; do
  read -r name x y <<<"$spot"
  hover_until "$x" "$y" titled 300 || die "$name: want the plates of two lines, found ${#found[@]}: ${found[*]}"
  # The title slides in for 0.6 s of the game's time and then bobs in its
  # place: once it shows, the game runs on past the slide, and the shot that
  # is read is taken with the game held.
  wait_updates 60 || die "the game stopped updating"
  kill -STOP "$game"
  snap
  kill -CONT "$game"
  cp "$shot" "$work/$name.ppm"
  keep "$work/$name.ppm" "$name"
  mapfile -t found < <(plates "$work/$name.ppm")
  ((${#found[@]} == 2)) || die "$name: want the plates of two lines, found ${#found[@]}: ${found[*]}"
  for box in "${found[@]}"; do
    read -r w h px py <<<"$box"
    # Inside the rounded ends and the rim: the words and the plate alone.
    read -r _ contrast _ letters _ off <<<"$(plate_words "$work/$name.ppm" $((w - h)) $((h - 10)) $((px + h / 2)) $((py + 5)))"
    echo "$name: plate ${w}x$h at ($px, $py), contrast $contrast, $letters letter pixels, $off others"
    ((letters >= 100)) || die "$name: only $letters pixels of letters on the plate at ($px, $py)"
    awk -v c="$contrast" 'BEGIN { exit !(c >= 4.5) }' || die "$name: the words stand at a contrast of $contrast to 1"
    ((off == 0)) || die "$name: $off pixels on the plate at ($px, $py) are neither the words nor the plate"
  done
  # Off the buttons, the title goes before the next one is called up.
  hover_until 80 700 untitled 300 || die "$name: the title stayed with the pointer off the buttons"
done
end_game
echo PASS
