#!/usr/bin/env bash
# The first-level walk from a first start with no save file at all, on a
# 1024 x 768 screen: the game's 16:9 picture letterboxed in a 4:3 window.
#   first_run_walk_4x3.sh <kezmire> <build folder>
KEZMIRE_SCREEN=1024x768 exec bash "$(dirname "${BASH_SOURCE[0]}")/first_level_walk.sh" "$1" "$2" firstrun
