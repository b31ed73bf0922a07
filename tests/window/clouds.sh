#!/usr/bin/env bash
# The cloud probe under Xvfb at 1280 x 720: the game at "kezc" with a profile
# that plays online, holds a key and a tower of 40 balls, and a network
# interface that records requests instead of sending them. The cloud request
# the game makes after 30 seconds is answered with twelve towers of other
# players, and again every 30 seconds; each time the two with the earliest
# dates are sent away, and ten clouds stay in the sky above the tower, each at
# its own height.
set -u
[ -n "${TRACE:-}" ] && set -x
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
own_display 1280x720 || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/lib/viewer.bash"
export KEZMIRE_DEBUG_LOG=1
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)

# The view is held at this height, where the canned towers stand: from 11.0
# to 17.3 (1100 to 1730 world units), above the top of the player's tower
# (9.4 at most), so that the player's own cloud stays below the view.
view_height=1460
want_clouds=10

# cloud_rows PNG: the rows that run through clouds, as "first-last" pairs. A
# cloud is drawn with its image's flat fill colour (#f4f6fa or #eef2f0);
# pure white (label text) does not count. Every cloud floats at its own
# height, more than a cloud's drawn height away from the next, so each run of
# rows with at least 30 fill pixels is one cloud, wherever it drifted across.
cloud_rows() {
  convert "$1" -fuzz 0 -fill black -opaque white -fuzz 1.5% -fill white -opaque "#f4f6fa" -opaque "#eef2f0" \
    -fuzz 0 -fill black +opaque white -colorspace gray -scale "1x720!" -depth 16 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { n = $4 / 65535 * 1280; if (n >= 30) { if (first < 0) first = $2; last = $2 }
                                 else if (first >= 0) { if (last - first >= 12) print first "-" last; first = -1 } }
                      BEGIN { first = -1 }
                      END { if (first >= 0 && last - first >= 12) print first "-" last }'
}

shot=$work/shot.ppm
clouds_shown() { [ "$(cloud_rows "$1" | wc -l)" -eq "$want_clouds" ]; }

mkdir -p "$HOME/.Kezmire"
cp "$data/clouds/pers3.dat" "$HOME/.Kezmire/pers3.dat"
# No edge panning: the view stays where the probe put it, wherever the
# pointer rests.
cat >"$HOME/.Kezmire/config.user.txt" <<'CONFIG'
<config>
  <setting name="panning_margin" value="0"/>
</config>
CONFIG
"$build/kezmire_cloudprobe" kezc "$view_height" "GetKezcStats=$data/clouds/towers.xml" \
  "SetKezcStat=$data/stats/rank.xml" >"$work/view.out" 2>"$work/view.err" &
viewer=$!

await "$work/view.out" "^view at "
# The pointer rests in the bottom left corner, below the lowest cloud, so no
# cloud swells under it.
xdotool mousemove 2 717
await "$work/view.out" "^answered GetKezcStats"
grep -q "^queued GetPlayerKey" "$work/view.out" && die "a key request, with a key in the profile"

# The clouds come in from beside the screen and swing across it until their
# drift and damping settle them; the two sent away leave the view.
deadline=$((SECONDS + 600))
while :; do
  import -window root "$shot"
  clouds_shown "$shot" && break
  ((SECONDS < deadline)) || break
  nap 1
done
[ -n "${KEZMIRE_KEEP_SHOT:-}" ] && cp "$shot" "$KEZMIRE_KEEP_SHOT"
clouds_shown "$shot" || die "$(cloud_rows "$shot" | wc -l) clouds in the sky, want $want_clouds: rows $(cloud_rows "$shot" | tr '\n' ' ')"
echo "cloud rows: $(cloud_rows "$shot" | tr '\n' ' ')"
stop_viewer
echo "PASS"
