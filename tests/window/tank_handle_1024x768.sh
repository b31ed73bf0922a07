#!/usr/bin/env bash
# The end of a level at full screen on a 1024 x 768 screen: a click on the
# tank's handle where it is drawn starts the flush (see lib/tank_handle.bash).
#   tank_handle_1024x768.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1024x768 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/tank_handle.bash" "$1" "$2"
