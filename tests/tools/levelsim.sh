#!/bin/bash
# The level sandbox on the work yard level:
#   lattice: 500 updates of a 1000-ball lattice end with no NaN and every strand whole;
#   climb:   Builder balls dropped beside a standing structure land walking, jump onto
#            its strands and climb up to its top (skipped, 77, while the level has no
#            geometry of its own).
#   exit:    on a 1280 x 720 surface, a level whose structure already reaches its exit
#            (tests/data/levelsim, played on the scene of "Foothold") drops the
#            continue button once and lays the tank out at that size.
#   solution LEVEL SCRIPT N: the level's scripted solution reaches a goal within N updates.
#   control SCRIPT N: a script that must not reach Foothold's goal within N updates.
#   ocd LEVEL SCRIPT N: the script reaches the level's goal and then its island
#            entry's harder goal (balls, moves or time) within N updates.
#   pace LEVEL SCRIPT GAP N: the scripted solution played at a player's pace, each
#            move GAP updates after the one before, still reaches a goal within N.
#   rest LEVEL N: left alone for N updates, the level's own structure keeps every
#            strand and its height, no ball dies or goes bad, and no goal is met.
#   script:  the same seed gives the same output; a script line it cannot read stops it;
#            the script's presses reach the level as clicks through the game's controller;
#            a press or grab glided on at the next update holds its ball either way.
#   undo:    on a level whose kept moves release time bugs (tests/data/levelsim), a
#            builder is attached, the bug clicked, and the level is back as before.
set -u
sim=$1
mode=$2
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

case "$mode" in
lattice)
    out=$("$sim" --lattice 1000 --drop 5 --updates 500 --every 500 2>/dev/null) || fail "levelsim exited with $?"
    last=$(echo "$out" | grep '^update 500:') || fail "no counters line"
    echo "$last"
    [[ $last == *" nan=0"* ]] || fail "a ball's numbers went bad"
    [[ $last =~ strands=([0-9]+)/([0-9]+) ]] || fail "no strand count"
    [[ ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" && ${BASH_REMATCH[2]} -gt 2700 ]] || fail "strands broke"
    ;;
climb)
    # A Builder that sets off away from the structure walks to the yard's wall
    # and back before it can climb, so the run is long enough for that.
    out=$("$sim" --lattice 20 --rows 5 --drop 4 --updates 2400 --every 1 2>/dev/null) || fail "levelsim exited with $?"
    header=$(echo "$out" | head -1)
    echo "$header"
    [[ $header =~ bodies=([0-9]+) ]] || fail "no level line"
    # The count is taken before the structure is built: the scene's own bodies.
    if ((BASH_REMATCH[1] == 0)); then
        echo "the level has no geometry: skipped"
        exit 77
    fi
    echo "$out" | tail -5
    last=$(echo "$out" | grep '^update 2400:')
    [[ $last =~ towertop=([0-9.]+) ]] || fail "no tower top"
    top=${BASH_REMATCH[1]}
    for i in 22 23 24 25; do
        echo "$out" | grep -q "^ball $i Builder walking " || fail "ball $i never walked"
        final=$(echo "$out" | grep "^ball $i " | tail -1)
        [[ $final == "ball $i Builder climbing "* ]] || fail "ball $i does not climb: $final"
    done
    # The climbers wander up and down the structure: one of them must come
    # within 40 of its top at some update, whichever it is then.
    echo "$out" | awk '/^ball 2[2-5] Builder climbing / { if (!seen || $6 + 0 > m) m = $6 + 0; seen = 1 }
        /^update / { split($0, a, "towertop="); if (seen && m >= a[2] - 40) near = 1; seen = 0 }
        END { exit !near }' || fail "no climber came near the top ($top)"
    ;;
exit)
    fixture=$3
    game=$(dirname "$sim")/game
    cp -r "$game" "$HOME/game" || fail "no game data beside $sim"
    level="$HOME/game/res/levels/Reached"
    mkdir -p "$level"
    cp "$fixture/Reached.level" "$level/"
    cp "$game/res/levels/Foothold/Foothold.scene" "$level/Reached.scene"
    sed 's/scene_Foothold/scene_Reached/' "$game/res/levels/Foothold/Foothold.resrc" >"$level/Reached.resrc"
    KEZMIRE_DEBUG_LOG=1 "$sim" Reached --data "$HOME/game" --updates 3000 --every 3000 >"$HOME/out" 2>"$HOME/err" ||
        fail "levelsim exited with $?"
    tail -1 "$HOME/out"
    drops=$(grep -c "scale=" "$HOME/err")
    [ "$drops" -eq 1 ] || fail "the tank was laid out $drops times"
    grep -q "scale=1.20   xscale=1.60   yscale=1.20   baseZoom=1.20" "$HOME/err" || fail "$(grep scale= "$HOME/err")"
    ;;
undo)
    # A builder attached on a level whose every kept move releases a time
    # bug; the script clicks the bug, and the level is back as before the move.
    fixture=$3
    game=$(dirname "$sim")/game
    cp -r "$game" "$HOME/game" || fail "no game data beside $sim"
    level="$HOME/game/res/levels/Undone"
    mkdir -p "$level"
    cp "$fixture/Undone.level" "$level/"
    cp "$game/res/levels/Foothold/Foothold.scene" "$level/Undone.scene"
    sed 's/scene_Foothold/scene_Undone/' "$game/res/levels/Foothold/Foothold.resrc" >"$level/Undone.resrc"
    KEZMIRE_DEBUG_LOG=1 "$sim" Undone --data "$HOME/game" --script "$fixture/Undone-script.txt" --updates 500 \
        >"$HOME/out" 2>"$HOME/err" || fail "levelsim exited with $?"
    grep -E '^(event|time bug|timebug|update)' "$HOME/out"
    for line in "++++++++ capturing undo point" ">>>>>>>> keeping undo point" "--- undo ---"; do
        grep -qF -- "$line" "$HOME/err" || fail "no log line '$line'"
    done
    grep -q '^time bug 0: clicked by pointer 0, undo started$' "$HOME/out" || fail "the bug was not clicked"
    attached() { grep '^update ' "$HOME/out" | sed -n "$1p" | sed -E 's/.* attached=([0-9]+).*/\1/'; }
    before=$(attached 1) moved=$(attached 2)
    [[ $before =~ ^[0-9]+$ ]] || fail "no attached count before the move"
    ((moved == before + 1)) || fail "the move attached $((moved - before)) balls, not one"
    grep -q '^update 300: .* undo=1 attached=[0-9]* timebugs=1$' "$HOME/out" || fail "no kept undo point and bug"
    undone=$(grep '^event [0-9]*: undo: ' "$HOME/out") || fail "no undo event"
    [[ $undone == *" attached=$before "* ]] || fail "attached after the undo: $undone, before the move: $before"
    [[ $undone == *" timebugs=0 undo=0" ]] || fail "the clicked bug or the undo point stayed: $undone"
    tail -1 "$HOME/out" | grep -q " attached=$before timebugs=0$" || fail "the level moved on from the undo"
    ;;
solution)
    level=$3 script=$4 limit=$5 pointers=${6:-}
    # A sixth argument, "--direct-pointers", plays the script through the
    # level's own pick-up and let-go instead of the game's controller.
    out=$("$sim" "$level" --script "$script" --until-goal "$limit" --seed 1 $pointers 2>/dev/null)
    status=$?
    echo "$out" | grep -E '^(event|script|pointer [0-9]: released)'
    echo "$out" | grep '^update ' | tail -1
    ((status == 0)) || fail "no goal within $limit updates (exit $status)"
    echo "$out" | grep -q '^event [0-9]*: goal met ' || fail "no goal line"
    ;;
pace)
    level=$3 script=$4 gap=$5 limit=$6
    awk -v gap="$gap" '/^[0-9]/ { if ($2 == "grab") moves++; $1 += moves * gap } { print }' "$script" >"$HOME/paced.txt"
    out=$("$sim" "$level" --script "$HOME/paced.txt" --until-goal "$limit" --seed 1 2>/dev/null)
    status=$?
    echo "$out" | grep '^update ' | tail -1
    ((status == 0)) || fail "no goal within $limit updates at one move every $gap updates (exit $status)"
    ;;
control)
    script=$3 limit=$4
    out=$("$sim" Foothold --script "$script" --until-goal "$limit" --seed 1 2>/dev/null)
    status=$?
    echo "$out" | grep '^update ' | tail -1
    ((status == 4)) || fail "expected exit 4 (no goal), got $status"
    ;;
rest)
    level=$3 limit=$4
    first=$("$sim" "$level" --updates 2 --every 2 --seed 1 2>/dev/null | grep '^update 2:') || fail "no first counters"
    last=$("$sim" "$level" --updates "$limit" --every "$limit" --seed 1 2>/dev/null | grep "^update $limit:") ||
        fail "no counters after $limit updates"
    echo "$first"
    echo "$last"
    [[ $last == *" nan=0"* && $last == *" dead=0 "* ]] || fail "a ball died or its numbers went bad"
    [[ $last == *" goals=none "* ]] || fail "a goal was met with no input"
    [[ $first =~ strands=([0-9]+)/ ]] && strands=${BASH_REMATCH[1]}
    [[ $last == *" strands=$strands/"* ]] || fail "the structure lost strands"
    [[ $first =~ towertop=([0-9.]+) ]] && top=${BASH_REMATCH[1]}
    [[ $last =~ towertop=([0-9.]+) ]] && now=${BASH_REMATCH[1]}
    awk -v a="$top" -v b="$now" 'BEGIN { exit !(b >= a - 25) }' || fail "the structure sagged from $top to $now"
    ;;
script)
    commands="0 move 0 -60 15; 30 press 0; 31 glide 0 -60 200 20; +40 release 0; +10 print"
    one=$("$sim" Stilts --commands "$commands" --updates 150 --seed 7 2>/dev/null) || fail "first run exited with $?"
    two=$("$sim" Stilts --commands "$commands" --updates 150 --seed 7 2>/dev/null) || fail "second run exited with $?"
    [[ $one == "$two" ]] || fail "the same seed gave different output"
    echo "$one" | grep -q '^pointer 0 at ' || fail "no pointer line"
    for bad in "0 jump 0" "5 move 0 1" "5 move 9 1 2" "x print" "5 print; 4 print" "0 glide 0 1 2 0"; do
        "$sim" Stilts --commands "$bad" --updates 10 >/dev/null 2>&1 && fail "accepted '$bad'"
    done
    "$sim" Stilts --script /nonexistent/script.txt --updates 10 >/dev/null 2>&1 && fail "ran without its script"
    # The script's pointers are mice whose clicks the game's controller
    # replays: with the mouse buttons switched off by a level message, a press
    # picks nothing up, while the level's own pick-up would.
    off="205 message MOM_DESTROY_11; 206 grab 0 -20 17; 230 print"
    held=$("$sim" Foothold --commands "$off" --updates 230 2>/dev/null | grep '^pointer 0 ' | tail -1)
    [[ $held == *" drag=-1 "* ]] || fail "a press got through switched-off buttons: $held"
    held=$("$sim" Foothold --commands "$off" --updates 230 --direct-pointers 2>/dev/null | grep '^pointer 0 ' | tail -1)
    [[ $held != *" drag=-1 "* ]] || fail "the direct pointers picked nothing up: $held"
    # A press, or a grab, followed at the very next update by a glide holds
    # the ball (a climbing builder) all the way, through either road.
    for lines in "298 move 0 46 37; 300 press 0; 301 glide 0 -45 175 40; 321 print" \
        "300 grab 0 46 37; 301 glide 0 -45 175 40; 321 print"; do
        for road in "" --direct-pointers; do
            held=$("$sim" Stilts --commands "$lines" --updates 321 --seed 1 $road 2>/dev/null | grep '^pointer 0 ' | tail -1)
            [[ $held == *" drag=8 "* ]] || fail "'$lines' ${road:-through the controller} holds nothing: $held"
        done
    done
    ;;
ocd)
    level=$3 script=$4 limit=$5
    out=$("$sim" "$level" --script "$script" --until-goal "$limit" --ocd --seed 1 2>/dev/null)
    status=$?
    echo "$out" | grep -E '^(event [0-9]*: goal|ocd )'
    echo "$out" | grep '^update ' | tail -1
    ((status == 0)) || fail "no goal and harder goal within $limit updates (exit $status)"
    echo "$out" | grep -q '^event [0-9]*: goal met ' || fail "no goal line"
    echo "$out" | grep -q "^ocd $level: .* goal=[a-z]*,[0-9]* met$" || fail "no harder goal met"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
