#!/usr/bin/env bash
# The renderer in a real window under Xvfb: a picture drawn into an off-screen
# buffer and letterboxed, checked pixel by pixel on a screenshot; a buffer that
# cannot be made; full screen and vertical sync on and off; no OpenGL at all.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
build=$2
probe=$build/tools/kezmire_drawprobe

# No OpenGL at all: the program gives up with status 1 (the message box cannot
# show without a display, so nothing blocks).
(unset DISPLAY; SDL_VIDEODRIVER=dummy timeout 300 "$probe" bad-buffer >/dev/null 2>&1); rc=$?
[ $rc -eq 1 ] || fail "without OpenGL the probe exits $rc"

# A 64x64 image: yellow top half, magenta bottom half.
convert -size 64x64 xc:'#FFFF00' -fill '#FF00FF' -draw 'rectangle 0,32 63,63' "$work/image.png" ||
  fail "cannot make the test image"

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# Expects the colour "r g b" (each within 12) at screen pixel x y.
expect() {
  local shot=$1 x=$2 y=$3 want=$4 what=$5
  local got
  got=$(pixel "$shot" "$x" "$y")
  read -r gr gg gb <<<"$got"
  read -r wr wg wb <<<"$want"
  for pair in "$gr $wr" "$gg $wg" "$gb $wb"; do
    read -r a b <<<"$pair"
    local d=$((a - b))
    [ ${d#-} -le 12 ] || fail "$what at ($x, $y): got $got, want $want"
  done
}

# --- picture: an 800x600 buffer in a 1100x660 window --------------------------
screenshot_when_ready 1700x950 "$work/picture.out" "$work/picture.png" "$probe" picture "$work/image.png"
read -r _ wx wy sw sh <<<"$(grep '^ready' "$work/picture.out")"
[ -n "${sh:-}" ] || fail "probe never became ready: $(cat "$work/picture.out" "$work/picture.out.err")"
[ "$sw $sh" = "800 600" ] || fail "surface $sw x $sh, want the buffer's 800 x 600"
grep -E "ERROR|CRITICAL" "$work/picture.out.err" && fail "errors logged"
grep -q "Window(0): (1100, 660) Open GL: (1100, 660)" "$work/picture.out.err" || fail "no window line"

# Letterbox: an 880x660 viewport at x 110; surface point (sx, sy) lands at:
at() { echo "$((wx + 110 + $1 * 11 / 10)) $((wy + $2 * 11 / 10))"; }
shot=$work/picture.png
expect "$shot" $((wx + 50)) $((wy + 330)) "0 0 255" "left bar"
expect "$shot" $((wx + 1050)) $((wy + 330)) "0 0 255" "right bar"
while read -r sx sy colour what; do
  read -r px py <<<"$(at "$sx" "$sy")"
  expect "$shot" "$px" "$py" "${colour//,/ }" "$what"
done <<'POINTS'
400 30 64,64,64 background
150 100 255,0,0 rectangle
350 100 159,32,32 half-transparent-rectangle
500 110 255,255,0 image-top
500 190 255,0,255 image-bottom
700 135 0,255,0 tinted-image-top
700 165 0,0,0 tinted-image-bottom
130 380 0,192,0 triangle
280 530 64,64,64 beside-triangle
520 370 0,255,255 far-rectangle
600 450 255,255,255 near-rectangle-drawn-later
POINTS

# --- bad-buffer: everything goes straight into the window ---------------------
screenshot_when_ready 1700x950 "$work/bad.out" "$work/bad.png" "$probe" bad-buffer
read -r _ wx wy sw sh <<<"$(grep '^ready' "$work/bad.out")"
[ "${sw:-} ${sh:-}" = "1000 600" ] || fail "surface after a failed buffer: ${sw:-} x ${sh:-}, want the window's"
grep -q "Failed to create or update framebuffer: 20000, 11000" "$work/bad.out.err" || fail "no framebuffer failure line"
expect "$work/bad.png" $((wx + 5)) $((wy + 250)) "64 64 64" "left edge"
expect "$work/bad.png" $((wx + 150)) $((wy + 100)) "255 0 0" "rectangle in window pixels"

# --- toggle: two requests in one frame switch once; back again; vsync --------
with_display 1700x950 -- "$probe" toggle >"$work/toggle.out" 2>&1 || fail "toggle probe failed"
cat "$work/toggle.out"
grep -E "ERROR|CRITICAL" "$work/toggle.out" && fail "errors logged"
grep -q "^start windowed=1 window=1000x700" "$work/toggle.out" || fail "did not start windowed"
grep -q "^toggled before-update=1 windowed=0 window=1700x950 stored=true" "$work/toggle.out" ||
  fail "did not go full screen once"
# Without a window manager the window keeps the screen size when it leaves full screen.
grep -q "^back windowed=1 stored=false" "$work/toggle.out" || fail "did not come back to windowed mode"
[ "$(grep '^vsync' "$work/toggle.out" | tr '\n' ' ')" = "vsync stored=false vsync stored=true " ] ||
  fail "vsync toggles not stored"
# Each change was saved at once.
grep -q "10,fullscreen5,false" "$work/pers3.dat" || fail "save file: $(cat "$work/pers3.dat")"
grep -q "5,vsync4,true" "$work/pers3.dat" || fail "save file: $(cat "$work/pers3.dat")"
echo "renderer window test passed"
