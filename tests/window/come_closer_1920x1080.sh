#!/usr/bin/env bash
# The question machine's terminal with nobody near it and its "Nobody there"
# pop-up, at full screen on a 1920 x 1080 screen (see lib/come_closer.bash).
#   come_closer_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/come_closer.bash" "$1" "$2"
