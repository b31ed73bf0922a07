#!/usr/bin/env bash
# The first-level walk from a first start with no save file at all.
#   first_run_walk.sh <kezmire> <build folder>
exec bash "$(dirname "${BASH_SOURCE[0]}")/first_level_walk.sh" "$1" "$2" firstrun
