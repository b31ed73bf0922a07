#!/usr/bin/env bash
# The time bug a kept move releases, drawn with its own art, at full screen
# on a 1024 x 768 screen (see lib/time_bug.bash).
#   time_bug_1024x768.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1024x768 exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/time_bug.bash" "$1" "$2"
