#!/usr/bin/env bash
# The game menu's "Restart level" at full screen on a 1024 x 768 screen: Escape,
# then one click on the button where it is drawn restarts the level (see
# lib/game_menu_restart.bash).
#   game_menu_restart_1024x768.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1024x768 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/game_menu_restart.bash" "$1" "$2"
