#!/usr/bin/env bash
# The real program's loading screen under Xvfb: a screenshot taken while the
# game loads shows black corners, the title centred near the top and a
# loading phrase at the lower left; the load logs its four steps in order.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
exe=$1
export KEZMIRE_DEBUG_LOG=1

# Box geometry and mean of the pixels above a grey threshold: x y w h threshold.
lit() {
  convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -threshold "$5" \
    -format "%@ %[fx:mean]" info: 2>/dev/null
}
between() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

# Whether a screenshot shows the loading screen; the reason in $reason if not.
# The title is looked for first: on a frame with nothing drawn yet that check
# alone fails, and each check reads the whole shot again.
shows_loading_screen() {
  local shot=$1 box mean w h x y
  read -r box mean <<<"$(lit 0 0 1280 120 50%)"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { reason="no title in the top band ($box)"; return 1; }
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  between $((x + w / 2)) 620 660 || { reason="title not centred: ${w}x${h} at ($x, $y)"; return 1; }
  between $((y + h / 2)) 30 70 || { reason="title not near the top: ${w}x${h} at ($x, $y)"; return 1; }
  between "$w" 30 400 || { reason="title width $w"; return 1; }
  for corner in "0 0" "1270 0" "0 710" "1270 710"; do
    read -r _ mean <<<"$(lit $corner 10 10 10%)"
    between "$mean" 0 0 || { reason="corner $corner is not black ($mean)"; return 1; }
  done

  read -r box mean <<<"$(lit 0 620 640 100 15%)"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { reason="no phrase at the lower left ($box)"; return 1; }
  w=${BASH_REMATCH[1]} x=${BASH_REMATCH[3]}
  between "$x" 15 45 || { reason="phrase does not start at the left margin: x $x"; return 1; }
  between "$w" 40 600 || { reason="phrase width $w"; return 1; }
  read -r _ mean <<<"$(lit 640 300 640 420 15%)"
  between "$mean" 0 0 || { reason="pixels lit in the lower right ($mean)"; return 1; }
}

# Each screenshot is taken and looked at with the game held stopped; between
# two it runs for a tenth of a second. The loading screen shows for seconds
# of the game's own time (the phrases fade over about six seconds of
# updates), so some shot finds it however busy the machine is.
own_display 1280x720 || exit 1
nohup "$exe" >"$work/log" 2>&1 &
game=$!
trap 'kill -CONT $game 2>/dev/null; kill -TERM $game 2>/dev/null; stop_display; rm -rf "$work"' EXIT
# Each shot's reason goes to a list, which a failure prints.
judged() {
  shows_loading_screen "$1" && return 0
  echo "$reason" >>"$work/reasons"
  return 1
}
# Until its window is up and loading has begun the game runs freely: held
# between shots from its start, a busy machine gave it too little time to
# open its window before the shots' bound ran out.
for _ in $(seq 1 3000); do
  grep -q "loading game (version" "$work/log" && break
  kill -0 $game 2>/dev/null || break
  nap 0.2
done
step_shots $game "$work/shot" judged 600 ||
  fail "no shot shows the loading screen; the shots' reasons, in order: $(uniq -c "$work/reasons" 2>/dev/null)"
for _ in $(seq 1 3000); do
  grep -q "loading game complete" "$work/log" && break
  kill -0 $game 2>/dev/null || break
  nap 0.2
done
kill -TERM $game
wait $game
rc=$?
signal_end $rc || fail "exit status $rc: $(cat "$work/log")"

steps=$(grep -o "loading game (version 1.5linux64)\.\.\.\|loading 'common' complete\.\|loading level complete\.\|loading game complete\." "$work/log" | tr '\n' '|')
expected="loading game (version 1.5linux64)...|loading 'common' complete.|loading level complete.|loading game complete.|"
[ "$steps" = "$expected" ] || fail "load steps: $steps"
echo "title and phrase drawn; load steps in order"
