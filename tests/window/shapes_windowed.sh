#!/usr/bin/env bash
# The game's screens in a 1600 x 900 window on a 1700 x 950 screen, from a
# first run: pointer and cursor, the world map's islands, the level's counter
# and buttons, its menu and the question of Retry (see lib/shapes.bash).
#   shapes_windowed.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1700x950 KEZMIRE_WINDOWED=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/shapes.bash" "$1" "$2"
