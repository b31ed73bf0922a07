#!/bin/bash
# The profile dump of a fixture save file matches the expected listing, and
# the save file is left as it was.
#   profiledump.sh <kezmire_profiledump> <fixture folder>
set -euo pipefail
tool=$1
fixture=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$fixture/pers3.dat" "$scratch/pers3.dat"
"$tool" "$scratch/pers3.dat" > "$scratch/out.txt"
diff -u "$fixture/expected.txt" "$scratch/out.txt"
cmp "$fixture/pers3.dat" "$scratch/pers3.dat"
if "$tool" "$scratch/missing/pers3.dat" 2>/dev/null; then
    echo "a missing save file was not refused"
    exit 1
fi
