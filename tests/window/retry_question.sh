#!/usr/bin/env bash
# The question of Retry in the real program on a 1024 x 768 screen, started
# into Foothold: asked twice at full screen and once more after Alt+Return has
# made the game an 800 x 600 window, it shows the same layout each time (read
# in the coordinates of a 1280 x 720 picture): its words
# ("Start this level over from the beginning?") in the same box, OK and
# Cancel in the same places, and the words clear of both buttons. Cancel
# closes it each time.
#   retry_question.sh <kezmire> <build folder>
set -u
exe=$1
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/game.bash" 1024x768
source "$here/lib/screens.bash"
source "$here/lib/play.bash"

# The question's backdrop is black; its OK and Cancel show their green and
# red faces.
ok_face="#3f7f3a"
cancel_face="#7a3a3a"
skip_face="#3a4f7a"
asked() {
  local r g b
  read -r r g b <<<"$(rgb 640 60)"
  ((r + g + b < 40)) && find_colour "$shot" "$ok_face" >/dev/null
}
not_asked() { (($(brightness "$shot" 640 60) > 300)); }

# face_box PNG COLOUR: the box of the largest patch of COLOUR, as "W H X Y".
face_box() {
  convert "$1" -fuzz 6% -fill "#ff00ff" -opaque "$2" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
    -colorspace gray -define connected-components:verbose=true -define connected-components:area-threshold=100 \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $NF == "gray(255)" && $4 > area { area = $4; box = $2 }
      END { if (!area) exit 1; split(box, g, /[x+]/); print g[1], g[2], g[3], g[4] }'
}
# words_box PNG BOX...: the box ("W H X Y") of the light pixels of the
# picture but those in the given boxes (the buttons, with their words, and
# the cursor) and 8 pixels around them: the question's words on the black
# backdrop.
words_box() {
  local png=$1
  shift
  convert "$png" -colorspace gray -threshold 55% -define connected-components:verbose=true \
    -define connected-components:area-threshold=2 -connected-components 8 null: 2>/dev/null |
    awk -v skip="$*" 'BEGIN { n = split(skip, s, " ") }
      NR > 1 && $NF == "gray(255)" {
        split($2, g, /[x+]/); l = g[3]; t = g[4]; r = l + g[1]; b = t + g[2]
        for (i = 1; i + 3 <= n; i += 4)
          if (l >= s[i + 2] - 8 && t >= s[i + 3] - 8 && r <= s[i + 2] + s[i] + 8 && b <= s[i + 3] + s[i + 1] + 8) next
        if (!found++ || l < L) L = l; if (found == 1 || t < T) T = t
        if (found == 1 || r > R) R = r; if (found == 1 || b > B) B = b }
      END { if (!found) exit 1; print R - L, B - T, L, T }'
}
# apart "W H X Y" "W H X Y": whether two boxes keep at least 4 pixels apart.
apart() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ")
    exit !(p[3] + p[1] + 4 <= q[3] || q[3] + q[1] + 4 <= p[3] || p[4] + p[2] + 4 <= q[4] || q[4] + q[2] + 4 <= p[4]) }'
}
# same "W H X Y" "W H X Y" D: whether two boxes match within D pixels.
same() {
  awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { split(a, p, " "); split(b, q, " ")
    for (i = 1; i <= 4; i++) if (p[i] - q[i] > d || q[i] - p[i] > d) exit 1 }'
}

# ask N: clicks Retry (bottom left) until the question shows, reads its
# layout into layout[N] ("words | OK | Cancel"), checks the words clear of
# the buttons, and answers Cancel until it goes.
declare -a layout
ask() {
  local ok cancel skip words
  click_until 63 688 asked 5 10 || die "showing $1: no question after clicks on Retry"
  # The drawn cursor, light on the backdrop, rests in an empty corner; the
  # question may still be coming in: shots until two in a row read the same.
  move_to 1180 60
  read_was=""
  read_still() {
    ok=$(face_box "$shot" "$ok_face") || { reason="no OK button"; return 1; }
    cancel=$(face_box "$shot" "$cancel_face") || { reason="no Cancel button"; return 1; }
    skip=$(face_box "$shot" "$skip_face") || skip="0 0 -100 -100"
    words=$(words_box "$shot" $ok $cancel $skip "80 80 1140 20") || { reason="no words on the question"; return 1; }
    [ "$words | $ok | $cancel" = "$read_was" ] && return 0
    read_was="$words | $ok | $cancel"
    reason="the question still changes"
    return 1
  }
  until_shows read_still 300 || die "showing $1: $reason"
  cp "$shot" "$work/asked$1.ppm"
  layout[$1]="$words | $ok | $cancel"
  echo "showing $1: words $words, OK $ok, Cancel $cancel"
  apart "$words" "$ok" || die "showing $1: the words ($words) run into OK ($ok)"
  apart "$words" "$cancel" || die "showing $1: the words ($words) run into Cancel ($cancel)"
  read -r w h x y <<<"$cancel"
  click_until $((x + w / 2)) $((y + h / 2)) not_asked 5 10 || die "showing $1: the question stayed after clicks on Cancel"
}
# same_layout N M D: the layouts of showings N and M match within D pixels.
same_layout() {
  local a b i
  IFS='|' read -r -a a <<<"${layout[$1]}"
  IFS='|' read -r -a b <<<"${layout[$2]}"
  for i in 0 1 2; do
    same "${a[$i]}" "${b[$i]}" "$3" || die "showing $2 differs from showing $1: ${layout[$2]} against ${layout[$1]}"
  done
}

start_level Foothold
wait_opening_over || die "the letterbox never lifted"
ask 1
ask 2
same_layout 1 2 2

# A window: the picture shrinks into it, and is read back at 1280 x 720.
xdotool key alt+Return
windowed() { xwininfo -root -tree | grep '"Kezmire"' | grep -qv ' 1024x768+0+0 '; }
wait_until 300 windowed || die "no window after Alt+Return"
wait_for "Window(0)" 1 300 || die "the renderer never saw the window"
wait_updates 30 || die "the game stopped updating"
ask 3
same_layout 1 3 4

end_game
echo PASS
