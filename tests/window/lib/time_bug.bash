# The time bug at one full-screen shape of KEZMIRE_SCREEN (WxH), as a player
# sees it: "kezmire Foothold" from a copy of the game data in which every
# kept move releases a bug, and the first move of the level's scripted
# solution made with the mouse (xdotool) and kept. The bug is found in
# screenshots taken while the game is held stopped, by its body's teal shell,
# a colour nothing else in the level has; around it stand the other colours
# of its own art: the golden wings, the clock face with its orange arrow, and
# above them the white eyes with their dark pupils. A bug drawn as a plain ball shows none of
# them. Points and pixels are those of a 1280 x 720 picture wherever the game
# shows it. Run by the time_bug_*.sh scripts:
#   bash lib/time_bug.bash <kezmire> <build folder>
# SHOTS=<folder> keeps the screenshot in which the bug was checked there.
source "$(dirname "${BASH_SOURCE[0]}")/shape.bash"
keep() { [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && convert "$1" "$SHOTS/time-bug-$screen-$2.png"; return 0; }

foothold_targets "$build/kezmire_levelsim" "$here/../../solutions/Foothold.txt"
targets=("${targets[0]}")

foothold_with_time_bugs "$exe" "$build"

# The colours of the bug's art as the game draws it (content/res/balls/TimeBug),
# the wings' gold over the sky it is seen through.
shell="rgb(47,122,114)"
wing="rgb(241,215,131)"
face="rgb(244,251,248)"
arrow="rgb(255,176,46)"

# bug_at PNG: the middle of the largest patch of the shell's teal, as "x y".
bug_at() {
  convert "$1" -fuzz 8% -fill "#ff00ff" -opaque "$shell" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
    -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold=20 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF ~ /^graya?\(255/ && $4 >= 60 && $4 > best { best = $4; split($3, c, ","); at = int(c[1]) " " int(c[2]) }
      END { if (at == "") exit 1; print at }'
}
# around PNG X Y COLOUR: pixels of COLOUR (a little fuzz) in the 80 x 80 box
# around (X, Y), kept inside the picture.
around() {
  local x=$(($2 - 40)) y=$(($3 - 40))
  ((x < 0)) && x=0
  ((y < 0)) && y=0
  colour_count "$1" "$4" 80 80 $x $y
}
# eyes PNG X Y: "WHITE DARK", the eyes' white pixels and their pupils' dark
# ones in the box where the two eyes sit above the middle of a shell at
# (X, Y), whether the bug flies or is under the pointer, a little larger.
eyes() {
  local x=$(($2 - 18)) y=$(($3 - 27))
  ((x < 0)) && x=0
  ((y < 0)) && y=0
  convert "$1" -crop "36x22+$x+$y" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 > 225 && $2 > 225 && $3 > 225 { white++ } $1 + $2 + $3 < 130 { dark++ } END { print white + 0, dark + 0 }'
}

nohup "$exe" Foothold >"$log" 2>&1 &
game=$!
wait_for "playing level 'Foothold'" 1 600 || die "the level was never played"
wait_opening_over || die "the letterbox never lifted"
reason=""
play_foothold || die "$reason"
# The kept move released the bug at the builder it carried.

# Once the bug has flown off the tower, each try holds the game stopped and
# looks for it in a screenshot; the pointer rests away from the screen's edges,
# where the bug flies.
found=0
try=0
deadline=$((SECONDS + 600))
while ((SECONDS < deadline)); do
  try=$((try + 1))
  move_to 640 360
  wait_updates 20 || die "the game stopped updating"
  kill -STOP "$game"
  snap
  kill -CONT "$game"
  at=$(bug_at "$shot") || continue
  read -r bx by <<<"$at"
  read -r whites darks <<<"$(eyes "$shot" "$bx" "$by")"
  counts="wings $(around "$shot" "$bx" "$by" "$wing") face $(around "$shot" "$bx" "$by" "$face")"
  counts+=" arrow $(around "$shot" "$bx" "$by" "$arrow") eyes $whites pupils $darks"
  echo "try $try: the bug's shell at ($bx, $by); around it $counts"
  read -r _ wings _ faces _ arrows _ _ _ _ <<<"$counts"
  ((wings >= 60 && faces >= 60 && arrows >= 15 && whites >= 15 && darks >= 3)) && { found=1; break; }
done
cp "$shot" "$work/bug.ppm"
keep "$work/bug.ppm" "$try"
((found)) || die "no time bug drawn with its wings, clock and eyes in $try screenshots"
end_game
echo PASS
