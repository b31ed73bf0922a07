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
shows_loading_screen() {
  local shot=$1 box mean w h x y
  for corner in "0 0" "1270 0" "0 710" "1270 710"; do
    read -r _ mean <<<"$(lit $corner 10 10 10%)"
    between "$mean" 0 0 || { reason="corner $corner is not black ($mean)"; return 1; }
  done

  read -r box mean <<<"$(lit 0 0 1280 120 50%)"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { reason="no title in the top band ($box)"; return 1; }
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  between $((x + w / 2)) 620 660 || { reason="title not centred: ${w}x${h} at ($x, $y)"; return 1; }
  between $((y + h / 2)) 30 70 || { reason="title not near the top: ${w}x${h} at ($x, $y)"; return 1; }
  between "$w" 30 400 || { reason="title width $w"; return 1; }

  read -r box mean <<<"$(lit 0 620 640 100 15%)"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { reason="no phrase at the lower left ($box)"; return 1; }
  w=${BASH_REMATCH[1]} x=${BASH_REMATCH[3]}
  between "$x" 15 45 || { reason="phrase does not start at the left margin: x $x"; return 1; }
  between "$w" 40 600 || { reason="phrase width $w"; return 1; }
  read -r _ mean <<<"$(lit 640 300 640 420 15%)"
  between "$mean" 0 0 || { reason="pixels lit in the lower right ($mean)"; return 1; }
}

# Screenshots follow one another from the start until three have been taken
# after loading ended (the last phrase fades out over about three seconds
# once the level is loaded); they are looked at afterwards, so that a busy
# machine takes them as close together as it can.
own_display 1280x720 || exit 1
"$exe" >"$work/log" 2>&1 &
game=$!
trap 'kill -TERM $game 2>/dev/null; stop_display; rm -rf "$work"' EXIT
after=0
deadline=$((SECONDS + 600))
for ((n = 1000; SECONDS < deadline; n++)); do
  loaded=0
  grep -q "loading game complete" "$work/log" && loaded=1
  import -window root "$work/shot$n.png" 2>/dev/null
  ((loaded && ++after >= 3)) && break
  kill -0 $game 2>/dev/null || break
done
kill -TERM $game
wait $game
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc: $(cat "$work/log")"

reason="no screenshot"
seen=""
for shot in "$work"/shot*.png; do
  [ -f "$shot" ] || continue
  if shows_loading_screen "$shot"; then seen=$shot; break; fi
done
[ -n "$seen" ] || fail "$reason"

steps=$(grep -o "loading game (version 1.5linux64)\.\.\.\|loading 'common' complete\.\|loading level complete\.\|loading game complete\." "$work/log" | tr '\n' '|')
expected="loading game (version 1.5linux64)...|loading 'common' complete.|loading level complete.|loading game complete.|"
[ "$steps" = "$expected" ] || fail "load steps: $steps"
echo "title and phrase drawn; load steps in order"
