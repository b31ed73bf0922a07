#!/bin/bash
# The profile dump of a fixture save file matches the expected listing, and
# the save file is left as it was; a damaged one, and one far too large to be
# read, is reported and its folder left as it was too (no copy kept beside it).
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
head -c 40 "$fixture/pers3.dat" > "$scratch/pers3.dat"
"$tool" "$scratch/pers3.dat" > "$scratch/out.txt" 2> "$scratch/err.txt"
grep -q "^Kezmire: the save file $scratch/pers3.dat is damaged (.*); it is kept as it was" "$scratch/err.txt" || {
    echo "no report of the damaged save: $(cat "$scratch/err.txt")"
    exit 1
}
[ "$(ls "$scratch")" = "$(printf 'err.txt\nout.txt\npers3.dat')" ] || {
    echo "the dump wrote beside the save: $(ls "$scratch")"
    exit 1
}
# A file far larger than any save (sparse, 2 GB) is told without being read.
truncate -s 2000000000 "$scratch/pers3.dat"
"$tool" "$scratch/pers3.dat" > "$scratch/out.txt" 2> "$scratch/err.txt"
grep -qxF "Kezmire: the save file $scratch/pers3.dat cannot be read (it is too large to be a save); it is kept as it was" "$scratch/err.txt" || {
    echo "no report of the huge save: $(cat "$scratch/err.txt")"
    exit 1
}
[ "$(stat -c %s "$scratch/pers3.dat")" = 2000000000 ] && [ "$(ls "$scratch" | wc -l)" = 3 ] || {
    echo "the dump changed the folder of a huge save: $(ls -l "$scratch")"
    exit 1
}
