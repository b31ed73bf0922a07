#!/usr/bin/env bash
# A level's pop-up on an island map at full screen on a 1280 x 720 screen
# stands clear of its button (see lib/island_labels.bash).
#   island_labels_1280x720.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1280x720 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/island_labels.bash" "$1" "$2"
