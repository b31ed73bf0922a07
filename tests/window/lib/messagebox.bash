# Sourced by the window tests that meet the game's error box: a small window
# titled "Kezmire" (or $box_title where a test sets it: a box of the start-up
# has a title of its own) with no class of its own (the game's window has the
# class kezmire), one OK button centred at its bottom.

# message_box: "X Y W H" of the error box on the screen; false when none shows.
message_box() {
  xwininfo -root -tree 2>/dev/null | awk -v box="\"${box_title:-Kezmire}\": ()" '
    index($0, box) && !done {
      for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+$/) { geo = $i; break }
      if (geo == "") next
      split(geo, s, /[x+]/)
      print s[3], s[4], s[1], s[2]
      done = 1
    }
    END { exit !done }'
}

# await_message_box PID SECONDS: until an error box shows (true), the program
# PID ends or the time runs out (false).
await_message_box() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    message_box >/dev/null && return 0
    kill -0 "$1" 2>/dev/null || return 1
    nap 0.2
  done
  return 1
}

# dismiss_message_box SHOT: takes a screenshot of the screen into SHOT, then
# clicks the box's OK button (25 px above its bottom edge) until the box goes
# (true), or fails after a few tries.
dismiss_message_box() {
  local x y w h deadline
  read -r x y w h <<<"$(message_box)" || return 1
  import -window root "$1"
  for _ in 1 2 3 4 5; do
    xdotool mousemove $((x + w / 2)) $((y + h - 25)) click 1
    deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
      message_box >/dev/null || return 0
      nap 0.1
    done
  done
  return 1
}

# click_until_box X Y: clicks picture point (X, Y) of the game $game until an
# error box shows (true), or the game ends or the clicks run out (false): 20
# seconds after the first click, 40 after the second, 60 after the third.
click_until_box() {
  local n deadline
  for n in 1 2 3; do
    move_to "$1" "$2"
    xdotool click 1
    deadline=$((SECONDS + 20 * n))
    while ((SECONDS < deadline)); do
      message_box >/dev/null && return 0
      kill -0 "$game" 2>/dev/null || return 1
      nap 0.1
    done
  done
  return 1
}
