#!/bin/bash
# The level sandbox named by KEZMIRE_LEVELSIM, run with its script's pointers
# calling the level's pick-up and let-go directly instead of going through the
# game's controller; it stands in for the sandbox where a test script takes one.
exec "${KEZMIRE_LEVELSIM:?}" "$@" --direct-pointers
