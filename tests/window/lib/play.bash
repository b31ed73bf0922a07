# Sourced after game.bash by the window tests that play a level with the
# real mouse (xdotool) in the game running as $game with its log in $log: log
# waits, screenshot pixels, the continue button found by its colour and
# "Foothold" played by its scripted solution. A busy machine gives few frames
# a second, so every wait is on a log line or on pixels, with generous limits.

# count TEXT: how many log lines hold TEXT.
count() {
  local n
  n=$(grep -cF -- "$1" "$log" 2>/dev/null)
  echo "${n:-0}"
}
# wait_for TEXT N SECONDS: until the log holds TEXT at least N times (false
# when the time runs out or the game has ended).
wait_for() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    (($(count "$1") >= $2)) && return 0
    kill -0 "$game" 2>/dev/null || { (($(count "$1") >= $2)); return; }
    nap 0.2
  done
  return 1
}
# wait_for_within TEXT N UPDATES: until the log holds TEXT at least N times
# (true), or the game has run UPDATES more updates without, and at least
# five seconds have passed (false). For the game's answer to an input that
# may have missed (a click beside a ball that walked on): the updates give
# the game its own time to answer, the seconds a busy X server its time to
# hand the input over, which the game's updates do not measure. An input
# can still come later than that; callers count from where the log stood
# before it.
wait_for_within() {
  local from deadline=$((SECONDS + 600)) floor=$((SECONDS + 5))
  from=$(rate_lines "$log")
  while ((SECONDS < deadline)); do
    (($(count "$1") >= $2)) && return 0
    ((SECONDS >= floor && $(updates_since "$log" "$from") >= $3)) && break
    kill -0 "$game" 2>/dev/null || break
    nap 0.2
  done
  (($(count "$1") >= $2))
}
source "$(dirname "${BASH_SOURCE[0]}")/picture.bash"
# shot IMAGE: the game's picture, in the coordinates of a 1280 x 720 one.
shot() { picture_shot "$1"; }
# brightness IMAGE X Y: red + green + blue of one pixel, 0-765.
brightness() {
  local r g b
  read -r r g b <<<"$(pixel "$@")" && echo $((r + g + b))
}

# The continue button's fill, a colour nothing else on the screen has.
continue_colour="#12e6c8"
# find_colour PNG COLOUR: the middle of the pixels of COLOUR (a little fuzz
# for the edges' blending) as "x y", when there are at least 300 of them.
find_colour() {
  local n
  n=$(convert "$1" -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
    -format "%[fx:int(mean*w*h+0.5)]" info:)
  ((n >= 300)) || return 1
  convert "$1" -fuzz 6% -fill black +opaque "$2" -trim -format "%w %h %X %Y" info: 2>/dev/null |
    tr -d '+' | awk '{ print int($3 + $1 / 2), int($4 + $2 / 2) }'
}
# settled_button PNG COLOUR SECONDS: the button of COLOUR once two
# screenshots a second apart find it within 2 pixels of one place (it hangs on
# a chain and swings after it drops).
settled_button() {
  local deadline=$((SECONDS + $3)) was="" now x0 y0 x1 y1
  while ((SECONDS < deadline)); do
    shot "$1"
    if now=$(find_colour "$1" "$2"); then
      if [ -n "$was" ]; then
        read -r x0 y0 <<<"$was"
        read -r x1 y1 <<<"$now"
        if ((x1 - x0 <= 2 && x0 - x1 <= 2 && y1 - y0 <= 2 && y0 - y1 <= 2)); then
          echo "$now"
          return 0
        fi
      fi
      was=$now
    else
      was=""
    fi
    nap 1
  done
  return 1
}
# click_continue PNG: waits for the dropped continue button to settle and
# clicks it until "---> continue button clicked" is logged (a click that came
# late counts too: the button is gone then).
click_continue() {
  local at x y
  for round in 1 2 3; do
    (($(count "---> continue button clicked") > 0)) && return 0
    at=$(settled_button "$1" "$continue_colour" 120) || { (($(count "---> continue button clicked") > 0)); return; }
    read -r x y <<<"$at"
    echo "continue button at $x $y"
    # The level looks for a ball to pick up where the pointer rests, so the
    # pointer rests on the button for some updates before the click.
    move_to "$x" "$y"
    wait_updates 5 || return 1
    xdotool click 1
    wait_for_within "---> continue button clicked" 1 50 && return 0
  done
  return 1
}

# rates: the run's once-a-second rate lines, summed up.
rates() {
  grep -o 'fps= *[0-9]* ups= *[0-9]*' "$log" | awk '{ gsub(/[a-z=]/, " "); split($0, v, " "); f += v[1]; u += v[2];
    if (n == 0 || v[1] < fmin) fmin = v[1]; if (v[1] > fmax) fmax = v[1];
    if (n == 0 || v[2] < umin) umin = v[2]; if (v[2] > umax) umax = v[2]; n++ }
    END { if (n) printf "rates over %d s: fps mean %.0f (%d..%d), ups mean %.0f (%d..%d)\n", n, f / n, fmin, fmax, u / n, umin, umax }'
}
# wait_updates N [SECONDS]: until the game has run at least N updates from
# now (see await_updates).
wait_updates() { await_updates "$log" "$game" "$@"; }
# updates_wait N: for `nap "$(updates_wait N)"`: waits for N updates as
# wait_updates does, then prints 0.
updates_wait() {
  wait_updates "$1" >&2
  echo 0
}

# --- Foothold by its scripted solution -------------------------------------

# foothold_with_time_bugs EXE BUILD: a copy of the program EXE and of the game
# data of BUILD beside it in $work (the program finds its data beside it), in
# which every kept move of Foothold releases a time bug; the copy becomes $exe.
# The player of the walk save plays.
foothold_with_time_bugs() {
  local level_file=$work/game/res/levels/Foothold/Foothold.level
  cp "$1" "$work/kezmire" || fail "cannot copy $1"
  cp -r "$2/game" "$work/game" || fail "no game data in $2"
  sed -i 's/timebugprobability="[0-9.]*"/timebugprobability="1"/' "$level_file"
  grep -q 'timebugprobability="1"' "$level_file" || fail "Foothold's time bugs could not be set"
  exe=$work/kezmire
  mkdir -p "$HOME/.Kezmire"
  cp "$(dirname "${BASH_SOURCE[0]}")/../../data/walk/pers3.dat" "$HOME/.Kezmire/pers3.dat"
}

# foothold_targets LEVELSIM SOLUTION: the let-go points of the solution as
# window pixels ($targets), and the base's four balls in $work/tower.
foothold_targets() {
  "$1" Foothold --script "$2" --updates 400 --pixels >"$work/pixels" 2>/dev/null || fail "levelsim failed"
  mapfile -t targets < <(awk '$1 == "pixel" && $4 == "glide" { print $6, $7 }' "$work/pixels")
  local moves
  moves=$(grep -c '^[0-9]* glide ' "$2")
  ((moves > 0 && ${#targets[@]} == moves)) || fail "want $moves let-go points: $(cat "$work/pixels")"
  # Out of the panning margin (0.2 of the height), so the camera stays put.
  local t x y
  for t in "${targets[@]}"; do
    read -r x y <<<"$t"
    ((x > 144 && x < 1136 && y > 144 && y < 576)) || fail "let-go point $x $y lies in the panning margin"
  done
  awk '$1 == "pixels" { cx = $6; cy = $7; z = $9 }
    END { split("-70 15 70 15 0 100 0 18", w, " ")
          for (i = 1; i < 8; i += 2) print int(640 + (w[i] - cx) * z), int(360 - (w[i + 1] - cy) * z) }' \
    "$work/pixels" >"$work/tower"
}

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

# wait_opening_over: the opening flight is letterboxed; it is over once the
# top band is sky, and panning comes back once the band has slid out.
wait_opening_over() {
  local png=$work/now.ppm deadline=$((SECONDS + 600))
  while ((SECONDS < deadline)); do
    shot "$png"
    (($(brightness "$png" 640 3) > 300)) && break
    nap 0.3
  done
  (($(brightness "$png" 640 3) > 300)) || return 1
  wait_updates 60
}

# start_walk_foothold: "kezmire Foothold" from the walk's save (a player
# with island 1 open), once its opening is over, the pointer away from the
# edges; fails the test (die) otherwise.
start_walk_foothold() {
  mkdir -p "$HOME/.Kezmire"
  cp "$(dirname "${BASH_SOURCE[0]}")/../../data/walk/pers3.dat" "$HOME/.Kezmire/pers3.dat"
  nohup "$exe" Foothold >"$log" 2>&1 &
  game=$!
  wait_for "playing level 'Foothold'" 1 600 || die "the level was never played"
  wait_opening_over || die "the letterbox never lifted"
  move_to 640 600
}

# check_cursor: the cursor's rings at the pointer, dark over the sky, which
# stays light beside them.
check_cursor() {
  local png=$work/cursor.ppm centre beside deadline=$((SECONDS + 300))
  move_to 900 250
  while ((SECONDS < deadline)); do
    nap 0.5
    shot "$png"
    centre=$(brightness "$png" 900 250)
    beside=$(brightness "$png" 940 250)
    ((centre < 200 && beside > 400)) && break
  done
  echo "cursor: brightness $centre at the pointer, $beside beside it"
  ((centre < 200 && beside > 400))
}

# undo_ends: how many undo points the level has kept or discarded so far.
undo_ends() { echo $(($(count ">>>>>>>> keeping undo point") + $(count "-------- discarding undo point"))); }
# await_undo_end FROM: until the level has kept or discarded more than FROM
# undo points (ten minutes at most).
await_undo_end() {
  local deadline=$((SECONDS + 600))
  while (($(undo_ends) <= $1)); do
    ((SECONDS < deadline)) && kill -0 "$game" 2>/dev/null || return 1
    nap 0.2
  done
}

# play_foothold: the moves, each with a builder picked from a screenshot
# and carried to its let-go point. A let-go that makes no strand drops the
# builder ("discarding undo point"): the move is made again with another.
# Each step counts the log's lines from where they stood before it, so that
# a press or a release that a busy X server hands the game late is still
# told apart from the next. Fails (with $reason) when a move cannot be made.
play_foothold() {
  local move attempt try picked tx ty bx by step captures ends kept png=$work/now.ppm
  for move in $(seq 1 "${#targets[@]}"); do
    read -r tx ty <<<"${targets[$((move - 1))]}"
    for attempt in $(seq 1 8); do
      picked=0
      for try in $(seq 1 30); do
        shot "$png"
        mapfile -t spots < <(free_builders "$png" | sed 's/$/ 558/'; climbing_builders "$png" "$work/tower")
        ((${#spots[@]} > 0)) || { nap 0.5; continue; }
        read -r bx by <<<"${spots[$(((try - 1) % ${#spots[@]}))]}"
        # Hovering makes the builder the candidate and stops it walking.
        move_to "$bx" "$by"
        wait_updates 10 || { reason="move $move: the game stopped updating"; return 1; }
        captures=$(count "++++++++ capturing undo point")
        ends=$(undo_ends)
        xdotool mousedown 1
        if wait_for_within "++++++++ capturing undo point" $((captures + 1)) 25; then
          picked=1
          break
        fi
        xdotool mouseup 1
        # A press that came late picked a builder all the same, which the
        # release dropped: that undo point ends before the next try.
        wait_updates 25 || { reason="move $move: the game stopped updating"; return 1; }
        if (($(count "++++++++ capturing undo point") > captures)); then
          await_undo_end "$ends" || { reason="move $move: a builder picked up late was never let go"; return 1; }
        fi
        nap 0.3
      done
      ((picked)) || { reason="move $move: no builder was picked up"; return 1; }
      # Carry it to the let-go point in small steps; the ball follows the
      # pointer and finds its strands over some updates.
      for step in $(seq 1 10); do
        move_to $((bx + (tx - bx) * step / 10)) $((by + (ty - by) * step / 10))
        nap 0.03
      done
      wait_updates 60 || { reason="move $move: the game stopped updating"; return 1; }
      shot "$work/letgo.ppm"
      kept=$(count ">>>>>>>> keeping undo point")
      ends=$(undo_ends)
      xdotool mouseup 1
      await_undo_end "$ends" || { reason="move $move: the let-go neither kept nor discarded an undo point"; return 1; }
      (($(count ">>>>>>>> keeping undo point") > kept)) && break
      echo "move $move: the builder from $bx $by made no strand"
      # What the let-go looked like and what came of it, for KEEP.
      mv "$work/letgo.ppm" "$work/move$move-miss$attempt-letgo.ppm"
      shot "$work/move$move-miss$attempt.ppm"
    done
    (($(count ">>>>>>>> keeping undo point") > kept)) ||
      { reason="move $move: no let-go kept an undo point in $attempt attempts"; return 1; }
    echo "$tx $ty" >>"$work/tower"
    shot "$work/move$move.ppm"
    echo "move $move: builder from $bx $by (attempt $attempt, try $try) let go at $tx $ty, ${SECONDS} s"
  done
}

# colour_count PNG COLOUR W H X Y: pixels of COLOUR (a little fuzz) in the box.
colour_count() {
  convert "$1" -crop "$3x$4+$5+$6" +repage -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" \
    -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The flush handle's colours, used by nothing else on the screen: its knob's
# red and its housing's blue, each also in the lighter look under the pointer.
handle_knob=("#d23b2f" "#ef5647")
handle_housing=("#3f6fa8" "#5b8fd0")
# handle_box PNG: the box of the drawn flush handle, ready to pull, as "W H X
# Y": the box around its knob and its housing, when each shows at least 300
# pixels and the box has the handle's shape, about 1.6 times as wide as high
# (a part covered by something else, or the pulled lever, changes it).
handle_box() {
  local knob=0 housing=0 colour w h x y
  for colour in "${handle_knob[@]}"; do knob=$((knob + $(colour_count "$1" "$colour" 1280 720 0 0))); done
  for colour in "${handle_housing[@]}"; do housing=$((housing + $(colour_count "$1" "$colour" 1280 720 0 0))); done
  ((knob >= 300 && housing >= 300)) || return 1
  read -r w h x y <<<"$(convert "$1" -fuzz 6% -fill "#ff00ff" -opaque "${handle_knob[0]}" -opaque "${handle_knob[1]}" \
    -opaque "${handle_housing[0]}" -opaque "${handle_housing[1]}" -fill black +opaque "#ff00ff" -trim \
    -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+')"
  [ -n "${y:-}" ] && ((w * 10 >= h * 14 && w * 10 <= h * 18)) || return 1
  echo "$w $h $x $y"
}
# find_handle PNG: the middle of the drawn flush handle, ready to pull, as "x y".
find_handle() {
  local w h x y
  read -r w h x y <<<"$(handle_box "$1")" && [ -n "${y:-}" ] || return 1
  echo $((x + w / 2)) $((y + h / 2))
}

# The plate under the words over the handle: a fill nothing else on that
# screen has.
words_plate_colour="#0b1622"
# words_plate PNG HANDLE_BOX: the inside of the plate of the words over the
# handle (its box given as "W H X Y") as "W H X Y": the largest stretch of the
# plate's fill in the 120 pixels above the handle, across its middle.
words_plate() {
  local hw hh hx hy
  read -r hw hh hx hy <<<"$2"
  convert "$1" -crop "$((hw + 200))x120+$((hx - 100))+$((hy - 120))" +repage -fuzz 4% \
    -fill "#ff00ff" -opaque "$words_plate_colour" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
    -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold=2000 \
    -connected-components 8 null: 2>/dev/null |
    awk -v dx="$((hx - 100))" -v dy="$((hy - 120))" 'NR > 1 && $NF == "gray(255)" && $4 > area { area = $4; box = $2 }
      END { if (!area) exit 1; split(box, g, /[x+]/); print g[1], g[2], g[3] + dx, g[4] + dy }'
}
# plate_words PNG W H X Y: what the box (the inside of the words' plate) shows,
# as "contrast C letters N off M": the contrast ratio (WCAG's relative
# luminance) of the letters' colour (the hundredth of its pixels farthest in
# luminance from the plate, light letters on a dark plate or dark ones on a
# light plate) to its most common one (the plate), how many pixels are nearer
# the letters' colour than the plate's, and how many are no blend of the two
# (farther than 16 from the line between them in RGB, which reaches a tenth
# beyond either end: a screenshot scaled to the picture's size overshoots a
# little at sharp edges), which is what something drawn across the words
# leaves.
plate_words() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\3 \4 \5/p' |
    awk 'function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
      function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
      { n++; r[n] = $1; g[n] = $2; b[n] = $3; l[n] = lum($1, $2, $3)
        k = $1 " " $2 " " $3; if (++seen[k] > most) { most = seen[k]; plate = k } }
      END {
        split(plate, p, " ")
        lp = lum(p[1], p[2], p[3])
        # The letters: the mean of the hundredth farthest from the plate.
        for (i = 1; i <= n; i++) { d[i] = l[i] > lp ? l[i] - lp : lp - l[i]; bin[int(d[i] * 1000)]++ }
        for (k = 1000; k >= 0; k--) { above += bin[k]; if (above >= n / 100) break }
        for (i = 1; i <= n; i++) if (d[i] >= k / 1000) { fr += r[i]; fg += g[i]; fb += b[i]; fn++ }
        fr /= fn; fg /= fn; fb /= fn
        ux = fr - p[1]; uy = fg - p[2]; uz = fb - p[3]; uu = ux * ux + uy * uy + uz * uz
        if (uu == 0) uu = 1
        for (i = 1; i <= n; i++) {
          dx = r[i] - p[1]; dy = g[i] - p[2]; dz = b[i] - p[3]
          t = (dx * ux + dy * uy + dz * uz) / uu; if (t < -0.1) t = -0.1; if (t > 1.1) t = 1.1
          ex = dx - t * ux; ey = dy - t * uy; ez = dz - t * uz
          if (ex * ex + ey * ey + ez * ez > 16 * 16) off++
          if (t > 0.5) letters++
        }
        lf = lum(fr, fg, fb)
        ratio = lf > lp ? (lf + 0.05) / (lp + 0.05) : (lp + 0.05) / (lf + 0.05)
        printf "contrast %.1f letters %d off %d\n", ratio, letters, off
      }'
}
# click_flush PNG DONE SECONDS: clicks the middle of the tank's flush handle,
# found by its colours, whenever it shows, until the check DONE holds (DONE
# takes its own screenshot); the mouse is off while the end movies play, so
# early clicks are lost.
click_flush() {
  local deadline=$((SECONDS + $3)) at
  while ((SECONDS < deadline)); do
    shot "$1"
    "$2" && return 0
    if at=$(find_handle "$1"); then
      move_to $at
      xdotool click 1
      echo "flush handle clicked at $at, ${SECONDS} s"
    fi
    nap 1
  done
  return 1
}
# level_buttons PNG: the middles of the level buttons on an island map, told
# by their yellow faces (lighter under the pointer).
level_buttons() {
  convert "$1" -fuzz 8% -fill "#ff00ff" -opaque "#f2d35b" -opaque "#ffe27a" -fill black +opaque "#ff00ff" \
    -colorspace gray -threshold 10% -define connected-components:verbose=true -define connected-components:area-threshold=150 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF == "gray(255)" && $4 >= 300 && $4 <= 5000 { split($3, c, ","); print int(c[1]), int(c[2]) }'
}

# --- island 1 from a first run ------------------------------------------------

# set_clipboard TEXT: TEXT on the display's clipboard, served by xclip
# (which stays in the background until the display ends); waits until a
# reader gets it back.
set_clipboard() {
  printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1
  clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
  wait_until 120 clipboard_holds "$1"
}

# name_first_player NAME [KEYS...]: on the world map of a first run, clicks
# island 1 (its grass at (290, 420)) until the name dialog asks, types NAME
# (or, with KEYS, puts NAME on the clipboard and presses KEYS, xdotool key
# names such as ctrl+v) and clicks OK until the dialog goes. OK sits below
# the right of the name field, at (W / 2 + 200, H / 2 + 85) of the game's
# 1600 x 900 surface, which the picture shows at 0.8: a green button at
# (800, 428). Fails with $reason.
name_first_player() {
  local r g b name=$1
  shift
  click_until 290 420 name_dialog 8 30 || { reason="no name dialog after clicks on island 1"; return 1; }
  # Away from the screen's edges, the pointer does not pan the island map.
  move_to 640 450
  if [ "$#" -gt 0 ]; then
    set_clipboard "$name" || { reason="the clipboard does not hold $name"; return 1; }
    xdotool key --delay 80 "$@"
  else
    xdotool type --delay 80 "$name"
  fi
  # OK sits below the right of the name field, at (W / 2 + 200, H / 2 + 85) of
  # the game's surface: a green button at (800, 428) of the picture.
  ok_button() {
    read -r r g b <<<"$(rgb 800 428)"
    ((g > r + 25 && g > b + 25))
  }
  until_shows ok_button 300 || { reason="no green OK button at (800, 428): $r $g $b"; return 1; }
  cp "$shot" "$work/name.ppm"
  not_asked() { ! name_dialog; }
  click_until 800 428 not_asked 4 10 || { reason="the name dialog stayed after clicks on OK"; return 1; }
}

# play_first_level: on island 1's map, waits for its one level button (the
# only yellow face) and clicks it until "playing level 'Foothold'" is logged.
# Fails with $reason.
play_first_level() {
  local bx by n taken=0
  # Away from the screen's edges, the pointer does not pan the island map.
  move_to 640 450
  # The button, once two shots in a row find it in one place (the map may
  # still be moving). The pointer goes to it and clicks at once: resting on
  # it, in the panning margin, would move the map away under it.
  button_was=""
  one_button_still() {
    local x0 y0 x1 y1
    mapfile -t buttons < <(level_buttons "$shot")
    ((${#buttons[@]} == 1)) || { button_was=""; return 1; }
    if [ -n "$button_was" ]; then
      read -r x0 y0 <<<"$button_was"
      read -r x1 y1 <<<"${buttons[0]}"
      ((x1 - x0 <= 2 && x0 - x1 <= 2 && y1 - y0 <= 2 && y0 - y1 <= 2)) && return 0
    fi
    button_was=${buttons[0]}
    return 1
  }
  # The click is taken once the level's transition covers the map.
  left_map() { (($(count "playing level 'Foothold'") > 0)) || ! island_map; }
  for n in 1 2 3 4 5 6; do
    until_shows one_button_still 300 || {
      cp "$shot" "$work/island_before.ppm"
      reason="want one level button standing still on the island map, found ${#buttons[@]}: ${buttons[*]}"
      return 1
    }
    cp "$shot" "$work/island_before.ppm"
    read -r bx by <<<"${buttons[0]}"
    move_to "$bx" "$by"
    xdotool click 1
    until_shows left_map $((60 * n)) && { taken=1; break; }
    move_to 640 450
  done
  ((taken)) || { reason="the island map stayed after clicks on its level button at $bx $by"; return 1; }
  wait_for "playing level 'Foothold'" 1 600 || { reason="no level played after the click on its button at $bx $by"; return 1; }
  # The button lies in the panning margin: the pointer leaves it before the
  # opening flight ends, so the camera stays where the flight leaves it.
  move_to 640 360
}

# finish_first_level: on island 1's map, plays its first level ("Foothold")
# by its scripted solution and clicks the continue button once it drops, as
# a player ends it. Fails with $reason.
finish_first_level() {
  play_first_level || return 1
  wait_opening_over || { reason="the letterbox never lifted"; return 1; }
  play_foothold || return 1
  wait_for "scale=" 1 900 || { reason="the continue button never dropped"; return 1; }
  click_continue "$work/button.ppm" || { reason="no click on the continue button was taken"; return 1; }
}
