# Sourced first by the scripts that play the real program full screen at one
# shape, KEZMIRE_SCREEN (WxH, 1280x720 unless set), as
#   bash lib/<script>.bash <kezmire> <build folder>
# It takes exe and build from those arguments, starts the display and sources
# the game, screen and play helpers; die ends the game (waking it first where
# the script holds it stopped) and fails with the shape named.
set -u
exe=$1
build=$2
screen=${KEZMIRE_SCREEN:-1280x720}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/game.bash" "$screen"
source "$here/screens.bash"
source "$here/play.bash"
die() {
  [ -n "$game" ] && kill -CONT "$game" 2>/dev/null && kill -TERM "$game" 2>/dev/null
  show_logs
  fail "$screen: $*"
}
