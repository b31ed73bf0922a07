#!/usr/bin/env bash
# A first player's name pasted into the name dialog of the real program with
# the window's and the game's shortcuts pressed between the keys that type:
# Alt+M, Alt+V and Control+M type nothing into the name, the digits do (see
# lib/paste_name.bash).
#   paste_name_shortcuts.sh <kezmire> <build folder>
exec bash "$(dirname "${BASH_SOURCE[0]}")/lib/paste_name.bash" "$1" "$2" Amy Amy12 ctrl+v alt+m alt+v ctrl+m 1 2
