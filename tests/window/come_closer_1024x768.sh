#!/usr/bin/env bash
# The question machine's terminal with nobody near it and its "Nobody there"
# pop-up, at full screen on a 1024 x 768 screen (see lib/come_closer.bash).
#   come_closer_1024x768.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1024x768 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/come_closer.bash" "$1" "$2"
