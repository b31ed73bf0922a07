#!/usr/bin/env bash
# The titles over the world map, each line on its plate and readable, at full
# screen on a 1920 x 1080 screen (see lib/world_titles.bash).
#   world_titles_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/world_titles.bash" "$1" "$2"
