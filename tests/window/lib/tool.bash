# Sourced by the window tests of a developer tool, with the tool's file name
# and the build folder in $build: a private 1024x768 display, the tool as
# $tool, the viewer helpers and the viewer's window settings in the scratch HOME.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
own_display 1024x768 || exit 1
[ -n "${TRACE:-}" ] && set -x
tool=$(cd "$build" && pwd)/$1
source "$(dirname "${BASH_SOURCE[0]}")/viewer.bash"
viewer_window_config

# expect PNG X Y "R G B" WHAT: fails unless the pixel is that colour.
expect() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || die "$5 at ($2, $3): got $got, want $4"
}
# brightest PNG BOX: the brightest red value (0 to 255) in a box.
brightest() {
  convert "$1" -crop "$2" +repage -format "%[fx:int(255*maxima.r+0.5)]" info:
}
