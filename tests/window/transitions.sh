#!/usr/bin/env bash
# The real program under Xvfb at 1280 x 720. "kezmire Foothold": the level
# card covers the screen with the level's name and the start-up line when the
# level state begins, and then lifts off the level. "kezmire" alone:
# the maker's logo, then the world map, with no transition movie missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/viewer.bash"
exe=$1
export KEZMIRE_DEBUG_LOG=1

# lit PNG X Y W H THRESHOLD: the share of the box's pixels brighter than the threshold.
lit() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray -threshold "$6" -format "%[fx:mean]" info:; }
above() { awk -v v="$1" -v lo="$2" 'BEGIN { exit !(v > lo) }'; }
below() { awk -v v="$1" -v hi="$2" 'BEGIN { exit !(v < hi) }'; }

# near R G B X Y PNG: whether the pixel at (X, Y) is within 16 of the colour.
near() {
  local r g b
  read -r r g b <<<"$(pixel "$6" "$4" "$5")"
  [ $(((r - $1) * (r - $1) + (g - $2) * (g - $2) + (b - $3) * (b - $3))) -le 768 ]
}
# shows_level PNG: Foothold as its camera leaves it at 1280 x 720: sky in the
# upper corners and the middle, the exit pipe's green at the top, the ground's
# dark green, the grey anchor ball at the foot of the structure, and the dark
# builder balls along the grass.
shows_level() {
  near 163 204 237 100 100 "$1" && near 170 208 238 1200 200 "$1" && near 177 212 239 640 300 "$1" &&
    near 174 199 161 910 60 "$1" && near 76 113 48 640 640 "$1" && near 76 113 48 300 640 "$1" &&
    near 106 106 114 640 557 "$1" || return 1
  local balls
  balls=$(convert "$1" -crop 1280x60+0+528 +repage -fx "r<0.25 && g<0.25 && b-r>0.04 ? 1 : 0" \
    -format "%[fx:int(mean*w*h+0.5)]" info:)
  [ "$balls" -gt 2000 ]
}

# await_log LOG TEXT: until LOG holds TEXT (false after ten minutes).
await_log() {
  local deadline=$((SECONDS + 600))
  while ((SECONDS < deadline)); do
    grep -qF "$2" "$1" && return 0
    nap 0.05
  done
  return 1
}

# The card is fully up from 0.8 s of its opening movie, while the level
# loads and the level state begins, until 0.7 s into the closing movie: shots
# with the game held between them follow one another from the end of loading
# until just after the level state began. Then the card lifts: shots follow
# until the level shows as the camera's opening tour leaves it.
level_run() {
  nohup "$exe" Foothold >"$work/level.log" 2>&1 &
  local game=$! after=
  await_log "$work/level.log" "loading game complete"
  # Until the shot after the one that followed the level state's start.
  state_began() {
    grep -q "playing level" "$work/level.log" || return 1
    [ -n "$after" ] && return 0
    after=1
    return 1
  }
  step_shots $game "$work/card" state_began 600
  local deadline=$((SECONDS + 600))
  while ((SECONDS < deadline)); do
    import -window root "$work/settled.png"
    shows_level "$work/settled.png" && break
    nap 0.5
  done
  kill -TERM $game
  wait $game
}
with_display 1280x720 -- level_run
rc=$?
signal_end $rc || fail "exit status $rc after SIGTERM: $(cat "$work/level.log")"
grep -q "playing level 'Foothold'" "$work/level.log" || fail "the level was never played: $(cat "$work/level.log")"

# The card is drawn on the 1095 x 600 stage scaled by 1.2 and centred: the
# name line is near y 314, the start-up line near y 422, the card spans
# about x 184 to 1096 and y 132 to 588.
# shows_card PNG: whether the shot shows the card; the reason in $reason if not.
shows_card() {
  local point r g b name line gap
  for point in "240 200" "1040 560" "640 500"; do
    read -r r g b <<<"$(pixel "$1" $point)"
    [ $((r + g + b)) -lt 200 ] || { reason="the card is not dark at ($point): $r $g $b"; return 1; }
  done
  name=$(lit "$1" 340 284 600 60 70%)
  above "$name" 0.02 || { reason="no text on the name line ($name)"; return 1; }
  line=$(lit "$1" 440 404 400 36 70%)
  above "$line" 0.02 || { reason="no text on the start-up line ($line)"; return 1; }
  gap=$(lit "$1" 340 460 600 60 70%)
  below "$gap" 0.005 || { reason="text below the start-up line ($gap)"; return 1; }
}
card=
reason="no screenshot"
for shot in "$work"/card*.png; do
  [ -f "$shot" ] && shows_card "$shot" && { card=$shot; break; }
done
[ -n "$card" ] || fail "$reason"

# The card lifts off the level, and the camera's opening tour ends on a fixed
# view; shots follow one another until it shows, however slowly the game runs.
shows_level "$work/settled.png" || fail "the level never showed as it should once the card lifted and the camera settled"
grep -q "levelinfotransition.*refused\|did not load" "$work/level.log" && fail "a movie was missing: $(grep -m1 'refused' "$work/level.log")"

# Without a level: the logo over the world map, then the world map alone.
# The logo is 2.6 s on the game clock: shots with the game held between them
# follow one another from the end of loading until the world map shows.
# logo_shown PNG: black to the corners, with the ball or the wordmark lit in
# the middle.
logo_shown() {
  read -r r g b <<<"$(pixel "$1" 100 100)"
  mark=$(lit "$1" 440 200 400 300 15%)
  [ $((r + g + b)) -lt 30 ] && above "$mark" 0.02
}
# world_shown PNG: the world map's sky, not black.
world_shown() {
  read -r r g b <<<"$(pixel "$1" 100 100)"
  [ $((r + g + b)) -gt 30 ]
}
world_run() {
  nohup "$exe" >"$work/world.log" 2>&1 &
  local game=$! deadline
  await_log "$work/world.log" "loading game complete"
  step_shots $game "$work/logo" world_shown 600
  deadline=$((SECONDS + 600))
  while ((SECONDS < deadline)); do
    import -window root "$work/world.png"
    world_shown "$work/world.png" && break
    nap 0.5
  done
  kill -TERM $game
  wait $game
}
with_display 1280x720 -- world_run
rc=$?
signal_end $rc || fail "exit status $rc after SIGTERM: $(cat "$work/world.log")"
grep -q "refused" "$work/world.log" && fail "a movie was missing: $(grep -m1 'refused' "$work/world.log")"
logo=
for shot in "$work"/logo*.png; do
  logo_shown "$shot" && { logo=$shot; break; }
done
[ -n "$logo" ] || fail "no logo on black in the shots ($mark; $r $g $b)"
world_shown "$work/world.png" || fail "the world map never showed: $r $g $b"
grep -q "playing level" "$work/world.log" && fail "a level was played without one asked for"
exit 0
