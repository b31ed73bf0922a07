#!/usr/bin/env bash
# The time bug a kept move releases, drawn with its own art, at full screen
# on a 1920 x 1080 screen (see lib/time_bug.bash).
#   time_bug_1920x1080.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1920x1080 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/time_bug.bash" "$1" "$2"
