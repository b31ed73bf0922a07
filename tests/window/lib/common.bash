# Sourced by the window tests: a scratch folder as HOME and for caches
# (removed on exit), no sound device, a private X display (own_display,
# with_display; see display.bash) and a way to photograph a probe's window.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
work=$(mktemp -d)
trap 'stop_display; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# skip REASON: the test cannot run here; CTest counts it as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }
# signal_end STATUS: whether STATUS is an end the game may take after SIGTERM:
# 0 is its own, after its final save; 143 (128 + SIGTERM) its watchdog's,
# when a machine busy enough keeps it from finishing within its grace time.
signal_end() { (($1 == 0 || $1 == 143)); }
# Mesa finds its shader cache from the password database, not from HOME, so
# without XDG_CACHE_HOME every test would share the user's cache; one left by
# earlier runs has been seen to draw a test's screens wrong.
export HOME=$work XDG_CACHE_HOME=$work/.cache SDL_AUDIODRIVER=dummy

# player_lines LOG: the lines for the player ("Kezmire: ...") in LOG, but the
# one a busy machine adds: the watchdog's, when the game was still busy as
# its grace time after a signal ran out.
player_lines() {
  grep '^Kezmire:' "$1" 2>/dev/null | grep -v '^Kezmire: still busy when the time to end after the signal ran out'
}

# wait_until SECONDS COMMAND...: until COMMAND holds (true), looked at ten
# times a second, or SECONDS have passed (false).
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    nap 0.1
  done
}

# start_logged OUT COMMAND...: COMMAND in the background (its id in $!), its
# standard output and error in OUT, emptied first: a wait for one of its lines
# must not find a line of the run before, which stays in OUT until the new
# process opens it, and a busy machine puts that off.
start_logged() {
  local out=$1
  shift
  : >"$out"
  "$@" >"$out" 2>&1 &
}

# rate_lines LOG: how many once-a-second rate lines ("fps= ... ups= ...") the
# log of a program started with KEZMIRE_DEBUG_LOG=1 holds.
rate_lines() {
  local n
  n=$(grep -c 'ups=' "$1" 2>/dev/null)
  echo "${n:-0}"
}
# updates_since LOG LINES: how many updates the program has run, at least,
# since its log held LINES rate lines: a line's rate is its updates over a
# little more than a second, so it never counts too many; the first line
# after LINES is left out, as it also counts updates from before.
updates_since() {
  awk -v from="$2" 'match($0, /ups= *[0-9]*/) { if (++n >= from + 2) u += substr($0, RSTART + 4, RLENGTH - 4) } END { print u + 0 }' "$1"
}
# await_updates LOG PID N [SECONDS]: until the program PID, started with
# KEZMIRE_DEBUG_LOG=1 and its log in LOG, has run at least N updates from now
# (600 s unless given; false when the time runs out or the program has ended):
# a pause on the game's clock, however fast the machine. It says nothing of
# the screen: the frame shown may be older, and an input sent before it may
# reach the game later, as the X server is held up too. So it only lets the
# game's own time pass; what should then show is waited for.
await_updates() {
  local log=$1 pid=$2 n=$3 from deadline=$((SECONDS + ${4:-600}))
  from=$(rate_lines "$log")
  while ((SECONDS < deadline)); do
    (($(updates_since "$log" "$from") >= n)) && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    nap 0.2
  done
  return 1
}

# find_window [SECONDS]: the id of the first visible window of class kezmire,
# once one shows (600 s at most). A window that goes away while xdotool walks
# the window tree ends its search with an X error (BadWindow), so the search
# is made again until it answers.
find_window() {
  local deadline=$((SECONDS + ${1:-600})) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --limit 1 --class kezmire 2>/dev/null) && [ -n "$id" ] && {
      echo "$id"
      return 0
    }
    nap 0.2
  done
  return 1
}

# step_shots PID PREFIX UNTIL [SECONDS]: screenshots PREFIX1000.png,
# PREFIX1001.png, ..., each taken and looked at while the program PID is held
# stopped, so that it moves on only a little from one shot to the next
# however slowly a busy machine takes them: between shots it runs for a tenth
# of a second, and after a stop its loop catches up with at most 15 updates
# before it draws a frame. Ends once UNTIL holds for the last shot (true),
# after SECONDS (60 unless given) or when the program has ended (false).
# Start the program under nohup: a process group that holds a stopped
# process gets SIGHUP from the kernel when it is left without a parent
# outside it, as the test runner's can be.
step_shots() {
  local pid=$1 prefix=$2 until=$3 deadline=$((SECONDS + ${4:-60})) n held
  for ((n = 1000; SECONDS < deadline; n++)); do
    kill -STOP "$pid" 2>/dev/null || return 1
    import -window root "$prefix$n.png"
    "$until" "$prefix$n.png"
    held=$?
    kill -CONT "$pid"
    ((held == 0)) && return 0
    nap 0.1
  done
  return 1
}

# screenshot_when_ready SCREEN OUT SHOT COMMAND...
# Runs COMMAND on a private X screen of SCREEN (WxH) pixels with stdout in OUT
# and stderr in OUT.err; once it prints a line starting "ready" (or has ended,
# or ten minutes have passed) the screen goes to SHOT and COMMAND gets
# SIGTERM. Returns its status.
screenshot_when_ready() {
  local screen=$1 out=$2 shot=$3
  shift 3
  with_display "$screen" -- bash -c '
    out=$1 shot=$2
    shift 2
    "$@" >"$out" 2>"$out.err" &
    probe=$!
    deadline=$((SECONDS + 600))
    while ((SECONDS < deadline)); do
      grep -q "^ready" "$out" && break
      kill -0 $probe 2>/dev/null || break
      sleep 0.1
    done
    import -window root "$shot"
    kill -TERM $probe 2>/dev/null
    wait $probe' probe "$out" "$shot" "$@"
}

# viewer_window_config: the scratch HOME's settings for the viewer tools: an
# 800x600 window drawn directly (no frame buffer objects).
viewer_window_config() {
  mkdir -p "$work/.Kezmire"
  printf '10,fullscreen5,false,0.' >"$work/.Kezmire/pers3.dat"
  cat >"$work/.Kezmire/config.user.txt" <<'CONFIG'
<config>
  <setting name="screen_width" value="800"/>
  <setting name="screen_height" value="600"/>
  <setting name="use_fbo" value="0"/>
</config>
CONFIG
}
