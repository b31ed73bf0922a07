#!/usr/bin/env bash
# A first player's name pasted with Shift+Insert while Num Lock is on, into
# the name dialog of the real program, and saved (see lib/paste_name.bash).
# The keypad's End key that follows types a 1 only while the game sees Num
# Lock on, so the saved name shows that it was.
#   paste_name_numlock.sh <kezmire> <build folder>
exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/paste_name.bash" "$1" "$2" Bob Bob1 Num_Lock shift+Insert KP_End
