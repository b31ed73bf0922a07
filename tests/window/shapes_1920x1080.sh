#!/usr/bin/env bash
# The game's screens at full screen on a 1920 x 1080 screen, from a first run:
# pointer and cursor, the world map's islands, the level's counter and
# buttons, its menu and the question of Retry (see lib/shapes.bash).
#   shapes_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/shapes.bash" "$1" "$2"
