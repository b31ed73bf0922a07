# Sourced by the window tests that walk the real game's screens: the game's
# picture on the screen, so that they name points and read pixels in the
# coordinates of a 1280 x 720 picture whatever the screen's size and the
# window's place. The game draws a 1600 x 900 surface (the first run's) and
# shows it in its window letterboxed to that shape; at 1280 x 720, full
# screen, the picture is the screen and nothing is converted.
[ -n "${picture_lib:-}" ] && return 0
picture_lib=1

# picture_rect: "X Y W H" of the picture on the screen, from the game window's
# place and size and the renderer's letterbox arithmetic; fails while the game
# has no window.
picture_rect() {
  xwininfo -root -tree 2>/dev/null | awk '
    /"Kezmire": \("kezmire"/ && !done {
      for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+$/) { geo = $i; break }
      if (geo == "") next
      split(geo, s, /[x+]/); ww = s[1]; wh = s[2]; wx = s[3]; wy = s[4]
      a = 1600 / 900; vw = ww; vh = int(vw / a + 0.5)
      if (vh > wh) { vh = wh; vw = int(vh * a + 0.5) }
      x = int(ww * 0.5) - int(vw / 2); bottom = int(wh * 0.5) - int(vh / 2)
      print wx + x, wy + wh - (bottom + vh), vw, vh
      done = 1
    }
    END { exit !done }'
}

# to_screen X Y: the screen pixel that shows picture point (X, Y).
to_screen() {
  local r
  r=$(picture_rect) || { echo "$1 $2"; return 1; }
  awk -v x="$1" -v y="$2" -v r="$r" 'BEGIN { split(r, p, " "); printf "%d %d\n", p[1] + x * p[3] / 1280, p[2] + y * p[4] / 720 }'
}

# move_to X Y [DX]: the pointer to picture point (X, Y), or DX pixels of the
# screen right of it.
move_to() {
  local at
  read -r -a at <<<"$(to_screen "$1" "$2")"
  xdotool mousemove $((at[0] + ${3:-0})) "${at[1]}"
}

# picture_shot IMAGE: a screenshot of the picture alone, brought to 1280 x
# 720 by the same `import` that takes it (the whole screen while the game has
# no window).
picture_shot() {
  local r x y w h
  if ! r=$(picture_rect) || [ "$r" = "0 0 1280 720" ]; then
    import -window root "$1"
    return
  fi
  read -r x y w h <<<"$r"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage -resize '1280x720!' "$1"
}
