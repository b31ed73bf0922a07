#!/usr/bin/env bash
# The end of a level at full screen on a 1920 x 1080 screen: a click on the
# tank's handle where it is drawn starts the flush (see lib/tank_handle.bash).
#   tank_handle_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/tank_handle.bash" "$1" "$2"
