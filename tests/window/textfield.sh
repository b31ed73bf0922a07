#!/usr/bin/env bash
# A text field in a real window under Xvfb: after a click into it, typed keys
# show up as text in the field, and a disallowed character does not.
set -u
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/lib/tool.bash" kezmire_sceneview

# The darkest red value (0 to 255) in a box: the text is dark on a light field.
darkest() {
  convert "$1" -crop "$2" +repage -format "%[fx:int(255*minima.r+0.5)]" info:
}

# A 600-pixel field centred at (400, 300) whose text starts 30 pixels inside
# its left edge, at x = 130; it refuses ",".
cat >"$work/scene.txt" <<'SCENE'
background FF202020
inputfield name FONT_SIGNPOST IMAGE_GLOBAL_TEXT_FIELD_BG1 IMAGE_GLOBAL_CURSOR1 400 300 0 600 30 16 ,
SCENE

cd "$work" || fail "no scratch folder"
# Asked for a picture, the tool ends once it is written.
KEZMIRE_DEBUG_LOG=1 run_viewer "$tool" scene.txt --png "$work/empty.png"
grep -qE "ERROR|CRITICAL|not understood|cannot" "$work/view.err" && die "errors logged"
# The text band beside the caret's place holds only the light field.
text_band=150x26+140+287
[ "$(darkest "$work/empty.png" "$text_band")" -gt 150 ] || die "the empty field is not light where the text goes"

# Without a picture to write, the tool shows the field until it is told to end.
KEZMIRE_DEBUG_LOG=1 start_viewer "$tool" scene.txt
await "$work/view.out" '^ready'
window=$(find_window) || die "no window"
xdotool mousemove --window "$window" 400 300 click 1
xdotool type --delay 50 'Kez,mire'
# Shots until the field shows text out to the last letter, about 205 to 220.
typed() { [ "$(darkest "$1" "$text_band")" -lt 100 ] && [ "$(darkest "$1" 14x20+204+290)" -lt 100 ]; }
window_shot_until "$window" "$work/typed.png" typed
[ "$(darkest "$work/typed.png" "$text_band")" -lt 100 ] || die "no text in the field after typing"
[ "$(darkest "$work/typed.png" 200x20+420+290)" -gt 150 ] || die "text beyond where seven letters reach"

stop_viewer || die "tool exit status"
grep -qx 'text name \[Kezmire\]' "$work/view.out" || die "the field does not hold the typed text without the comma"
echo "text field window test passed"
