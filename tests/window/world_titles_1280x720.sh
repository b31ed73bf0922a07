#!/usr/bin/env bash
# The titles over the world map, each line on its plate and readable, at full
# screen on a 1280 x 720 screen (see lib/world_titles.bash).
#   world_titles_1280x720.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1280x720 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/world_titles.bash" "$1" "$2"
