#!/bin/bash
# The story level "Deliverance" played by its solution: the pill must break
# on the shredder and bring up the undelete question before the script
# answers it, and the ending must then reach the level's goal.
#   deliverance.sh LEVELSIM SCRIPT LIMIT [LEVELSIM OPTIONS...]
set -u
sim=$1 script=$2 limit=$3
shift 3
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

out=$("$sim" Deliverance --script "$script" --until-goal "$limit" --seed 1 "$@" 2>/dev/null)
status=$?
echo "$out" | grep -E '^(event|script)'
((status == 0)) || fail "no goal within $limit updates (exit $status)"
answer=$(awk '$2 == "message" && $3 == "undeletenow" { print $1 }' "$script")
[[ $answer =~ ^[0-9]+$ ]] || fail "the script never answers the undelete question"
asked=$(echo "$out" | sed -nE 's/^event ([0-9]+): undelete asked$/\1/p')
[[ $asked =~ ^[0-9]+$ ]] || fail "the undelete question never came up"
((asked < answer)) || fail "the question came up at update $asked, after the answer at $answer"
echo "$out" | grep -q '^event [0-9]*: goal met message$' || fail "the ending's message goal was not met"
echo PASS
