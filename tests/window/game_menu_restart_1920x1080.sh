#!/usr/bin/env bash
# The game menu's "Restart level" at full screen on a 1920 x 1080 screen: Escape,
# then one click on the button where it is drawn restarts the level (see
# lib/game_menu_restart.bash).
#   game_menu_restart_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/game_menu_restart.bash" "$1" "$2"
