#!/usr/bin/env bash
# A first player's name pasted with Control+V into the name dialog of the
# real program, and saved (see lib/paste_name.bash).
#   paste_name_control_v.sh <kezmire> <build folder>
exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/paste_name.bash" "$1" "$2" Ann Ann ctrl+v
