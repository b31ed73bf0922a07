# Sourced after game.bash and play.bash by the window tests that find the
# game's drawn cursor on the screen: the middle of its black core, read once
# it stands still.

# cursor_near X Y: the middle of the cursor's black core within 30 pixels of
# screen pixel (X, Y) in a fresh screenshot, as "x y"; fails without one.
cursor_near() {
  local png=$work/cursor.ppm ox=$(($1 - 30)) oy=$(($2 - 30))
  import -window root "$png"
  convert "$png" -crop "61x61+$ox+$oy" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v ox="$ox" -v oy="$oy" '$3 < 45 && $4 < 45 && $5 < 45 { n++; sx += $1; sy += $2 }
      END { if (n < 12) exit 1; printf "%.1f %.1f\n", ox + sx / n, oy + sy / n }'
}

# within "A B" X Y D: whether point (A, B) lies within D pixels of (X, Y).
within() {
  awk -v a="$1" -v x="$2" -v y="$3" -v d="$4" 'BEGIN { split(a, p, " "); exit !((p[1] - x) ^ 2 + (p[2] - y) ^ 2 <= d * d) }'
}

# steady_cursor_near X Y: the cursor's core near screen pixel (X, Y), as
# "x y", once three screenshots in a row, each some game updates after the
# last (a busy machine draws seldom), find it in the same place: its trail
# fades behind it. Fails when none is found within five minutes or the game
# stops.
steady_cursor_near() {
  local was="" now steady=0 deadline=$((SECONDS + 300))
  while ((SECONDS < deadline)); do
    wait_updates 10 || return 1
    now=$(cursor_near "$1" "$2") || { was="" steady=0; continue; }
    if [ -n "$was" ] && within "$was" $now 1; then
      steady=$((steady + 1))
      ((steady >= 2)) && { echo "$now"; return 0; }
    else
      steady=0
    fi
    was=$now
  done
  return 1
}
