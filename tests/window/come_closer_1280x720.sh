#!/usr/bin/env bash
# The question machine's terminal with nobody near it and its "Nobody there"
# pop-up, at full screen on a 1280 x 720 screen (see lib/come_closer.bash).
#   come_closer_1280x720.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1280x720 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/come_closer.bash" "$1" "$2"
