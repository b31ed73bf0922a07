#!/usr/bin/env bash
# "kezmire Foothold" played to its end with the real mouse (xdotool) under
# Xvfb at 1280 x 720, full screen, without the frame buffer object. The moves
# are those of the level's scripted solution: levelsim turns each let-go
# point into a window pixel through the camera as it stands after the
# opening flight. Builders wander, so each pick-up looks for a free builder
# in a screenshot of the ground left of the base and clicks on it.
#   - every pick-up captures an undo point and every let-go keeps it;
#   - the tank is laid out ("scale=1.20 ...") when the continue button drops;
#   - the cursor is drawn at the pointer;
#   - the run then ends cleanly on SIGTERM. (Clicking the dropped continue
#     button, found by its colour, is left out: the button does not show in
#     the window yet.)
# Timing on a loaded machine varies a lot, so the script waits for log lines
# and pixels with generous limits and never relies on a frame rate.
# Not in CTest yet: on a heavily loaded machine a let-go can still miss the
# tower. Run by hand:
#   bash tests/window/manual/foothold_play.sh build/kezmire build
set -u
exe=$1
build=$2
if [ -z "${KEZMIRE_IN_XVFB:-}" ]; then
  KEZMIRE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.bash"
[ -n "${TRACE:-}" ] && set -x
sim=$build/kezmire_levelsim
solution=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../solutions" && pwd)/Foothold.txt
log=$work/game.log
game=""
die() {
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  echo "--- last log lines"
  tail -40 "$log" 2>/dev/null
  # KEEP=<folder> keeps the screenshots and the log of a failed run.
  [ -n "${KEEP:-}" ] && cp "$work"/*.png "$work"/*.log "$KEEP"/
  fail "$*"
}

# Where the solution lets go of each builder, as window pixels.
"$sim" Foothold --script "$solution" --updates 400 --pixels >"$work/pixels" 2>/dev/null || die "levelsim failed"
mapfile -t targets < <(awk '$1 == "pixel" && $4 == "glide" { print $6, $7 }' "$work/pixels")
[ "${#targets[@]}" -eq 6 ] || die "want 6 let-go points: $(cat "$work/pixels")"
# Out of the panning margin (0.2 of the height), so the camera stays put.
for t in "${targets[@]}"; do
  read -r x y <<<"$t"
  ((x > 144 && x < 1136 && y > 144 && y < 576)) || die "let-go point $x $y lies in the panning margin"
done

# The base's four balls, through the same camera.
awk '$1 == "pixels" { cx = $6; cy = $7; z = $9 }
  END { split("-70 15 70 15 0 100 0 18", w, " ")
        for (i = 1; i < 8; i += 2) print int(640 + (w[i] - cx) * z), int(360 - (w[i + 1] - cy) * z) }' \
  "$work/pixels" >"$work/tower"

mkdir -p "$HOME/.Kezmire"
printf '10,fullscreen4,true0.' >"$HOME/.Kezmire/pers3.dat"
cat >"$HOME/.Kezmire/config.user.txt" <<'EOF'
<config>
  <setting name="screen_width" value="1280"/>
  <setting name="screen_height" value="720"/>
  <setting name="use_fbo" value="0"/>
</config>
EOF

count() { grep -cF -- "$1" "$log"; }
# wait_for TEXT N SECONDS: until the log holds TEXT at least N times.
wait_for() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    (($(count "$1") >= $2)) && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
shot() { import -window root "$1"; }
pixel() { convert "$1" -format "%[fx:int(255*(p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b)+0.5)]" info:; }

# The free builders in the ground band left of the base, nearest the base
# first: the middle of each run of dark columns at least 12 pixels wide (of
# a wider run, two builders side by side, the one nearer the base).
free_builders() {
  convert "$1" -crop 390x26+150+546 +repage -colorspace gray -threshold 30% -negate -scale 390x1! txt:- |
    awk -F'[,: ()]+' 'NR > 1 { print $1 + 150, $4 }' |
    awk 'function found() { if (start >= 0 && last - start >= 11) print (last - start > 40 ? last - 16 : int((start + last) / 2)) }
         BEGIN { start = -1 }
         $2 > 100 { if (start < 0) start = $1; last = $1; next }
         { found(); start = -1 }
         END { found() }' | sort -rn
}

# Builders elsewhere, climbing the tower: dark blobs of a builder's size,
# those far from every ball known to be part of the tower (the base and the
# let-go points so far, in the file $2) first.
climbing_builders() {
  convert "$1" -crop 1000x430+140+146 +repage -colorspace gray -threshold 22% -negate \
    -define connected-components:verbose=true -define connected-components:area-threshold=150 \
    -connected-components 8 null: 2>/dev/null |
    awk -v known="$2" 'BEGIN { while ((getline line < known) > 0) { split(line, p, " "); kx[++n] = p[1]; ky[n] = p[2] } }
      NR > 1 && $NF == "gray(255)" && $4 >= 300 && $4 <= 2000 {
        split($3, c, ","); x = int(c[1] + 140); y = int(c[2] + 146); d = 1e9
        for (i = 1; i <= n; i++) { e = sqrt((x - kx[i]) ^ 2 + (y - ky[i]) ^ 2); if (e < d) d = e }
        print int(d), x, y }' | sort -rn | awk '{ print $2, $3 }'
}

KEZMIRE_DEBUG_LOG=1 "$exe" Foothold >"$log" 2>&1 &
game=$!
wait_for "playing level 'Foothold'" 1 120 || die "the level was never played"
# The opening flight is letterboxed; it is over once the top band is sky.
for _ in $(seq 1 300); do
  shot "$work/now.png"
  (($(pixel "$work/now.png" 640 3) > 300)) && break
  sleep 0.3
done
(($(pixel "$work/now.png" 640 3) > 300)) || die "the letterbox never lifted"
sleep 1  # the band slides out; panning comes back at its end

# The cursor's rings at the pointer: dark over the sky, which stays light
# beside them.
xdotool mousemove 900 250
sleep 1
shot "$work/cursor.png"
centre=$(pixel "$work/cursor.png" 900 250)
beside=$(pixel "$work/cursor.png" 940 250)
echo "cursor: brightness $centre at the pointer, $beside beside it"
((centre < 200 && beside > 400)) || die "no cursor at the pointer ($centre, beside $beside)"

# A let-go that makes no strand drops the builder ("discarding"): the move is
# made again with another one.
made=0
for move in 1 2 3 4 5 6; do
  read -r tx ty <<<"${targets[$((move - 1))]}"
  for attempt in 1 2 3; do
    made=$((made + 1))
    picked=0
    for try in $(seq 1 16); do
      shot "$work/now.png"
      mapfile -t spots < <(free_builders "$work/now.png" | sed 's/$/ 558/'; climbing_builders "$work/now.png" "$work/tower")
      ((${#spots[@]} > 0)) || { sleep 0.5; continue; }
      read -r bx by <<<"${spots[$(((try - 1) % ${#spots[@]}))]}"
      # Hovering makes the builder the candidate and stops it walking.
      xdotool mousemove "$bx" "$by"
      sleep 0.25
      xdotool mousedown 1
      if wait_for "++++++++ capturing undo point" "$made" 3; then
        picked=1
        break
      fi
      xdotool mouseup 1
      sleep 0.3
    done
    ((picked)) || die "move $move: no builder was picked up"
    # Carry it to the let-go point in small steps.
    for step in $(seq 1 10); do
      xdotool mousemove $((bx + (tx - bx) * step / 10)) $((by + (ty - by) * step / 10))
      sleep 0.03
    done
    sleep 1  # the ball follows the pointer and finds its strands
    xdotool mouseup 1
    for _ in $(seq 1 150); do
      (($(count ">>>>>>>> keeping undo point") + $(count "-------- discarding undo point") >= made)) && break
      sleep 0.2
    done
    (($(count ">>>>>>>> keeping undo point") >= move)) && break
    echo "move $move: the builder from $bx $by made no strand"
  done
  (($(count ">>>>>>>> keeping undo point") >= move)) || die "move $move: the let-go kept no undo point"
  echo "$tx $ty" >>"$work/tower"
  echo "move $move: builder from $bx $by (try $try) let go at $tx $ty, ${SECONDS} s"
done

# Four builders climb into the exit; then the continue button drops.
wait_for "scale=1.20" 1 300 || die "the continue button never dropped"
grep -m1 "scale=1.20" "$log"
# The dropped continue button does not show in the window yet, so the run
# is ended from outside; it must still shut down cleanly.
kill -TERM "$game"
wait "$game"
rc=$?
game=""
((rc == 0)) || fail "exit status $rc after SIGTERM"

((captures = $(count "++++++++ capturing undo point"), keeps = $(count ">>>>>>>> keeping undo point")))
echo "undo points: $captures captured, $keeps kept"
# The run's rates, for the record.
grep -o 'fps= *[0-9]* ups= *[0-9]*' "$log" | awk '{ gsub(/[a-z=]/, " "); split($0, v, " "); f += v[1]; u += v[2];
  if (n == 0 || v[1] < fmin) fmin = v[1]; if (v[1] > fmax) fmax = v[1]; n++ }
  END { if (n) printf "rates over %d s: fps mean %.0f (%d..%d), ups mean %.0f\n", n, f / n, fmin, fmax, u / n }'
echo PASS
