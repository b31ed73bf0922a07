# Sourced by common.bash (and by the xvfb-run stand-in in bin/): a private X
# server for each window test. Xvfb picks a free display number itself and
# holds it under its own lock (-displayfd), so two tests side by side never
# share a screen; a cookie of this run only lets in this test's clients, so
# no key or click of another program reaches its windows. The server ends
# with the shell that started it, whatever way that shell ends.

# nap SECONDS: a pause that starts no process. Starting one costs tens of
# milliseconds of processor time on a virtual machine, and the waits of the
# window tests look several times a second, so `sleep` in their loops took a
# good part of a processor while they waited. A read from a pipe that nobody
# writes waits out its time limit inside the shell.
nap_pipe=$(mktemp -u "${TMPDIR:-/tmp}/kezmire-nap.XXXXXX")
mkfifo "$nap_pipe" && exec {nap_fd}<>"$nap_pipe"
rm -f "$nap_pipe"
nap() {
  if [ -n "${nap_fd:-}" ]; then
    read -r -t "$1" -u "$nap_fd" _
  else
    sleep "$1"
  fi
  return 0
}

# start_display SERVER ARGS...: an Xvfb with those arguments (a "-screen 0
# WxHxD" among them) for this shell and its children: DISPLAY and XAUTHORITY
# are set once the server takes connections.
start_display() {
  local owner=$BASHPID dir cookie n
  dir=$(mktemp -d "${TMPDIR:-/tmp}/kezmire-x.XXXXXX") || return 1
  : >"$dir/auth"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie of its file whatever display it is listed
  # under; the clients look theirs up by the number, known only once it runs.
  xauth -q -f "$dir/auth" add :0 . "$cookie" || return 1
  mkfifo "$dir/display" || return 1
  # The server must not reset when its last client leaves (-noreset): a
  # screenshot taken before the game has connected would be that client, and
  # a game connecting during the reset loses its connection and comes up on
  # SDL's off-screen driver, out of sight.
  # The server runs under a watcher that ends it once this shell is gone,
  # even when a trap of the test replaced ours. Neither is a child of this
  # shell (a plain `wait` does not wait for them), and neither holds this
  # shell's output, which a test runner reads to its end.
  ( (
    Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$dir/auth" "$@" 3>"$dir/display" 2>"$dir/server.log" &
    server=$!
    echo "$server" >"$dir/pid"
    tail --pid="$owner" -s 0.2 -f /dev/null &
    watch=$!
    # Whichever ends first: the server (stopped) or the shell that owns it.
    wait -n
    kill -TERM "$server" "$watch" 2>/dev/null
    wait
    rm -rf "$dir"
  ) </dev/null >/dev/null 2>&1 & )
  # The server writes its number once it takes connections; it closes the
  # pipe unwritten when it cannot start.
  read -r -t 120 n <"$dir/display"
  if [[ ! ${n:-} =~ ^[0-9]+$ ]]; then
    echo "FAIL: no X server: $(cat "$dir/server.log" 2>/dev/null)"
    return 1
  fi
  xauth -q -f "$dir/auth" add ":$n" . "$cookie" || return 1
  export DISPLAY=:$n XAUTHORITY=$dir/auth
  kezmire_display_dir=$dir
  # Mesa's software renderer draws on a thread per core by default; for our
  # frame sizes those threads spend more processor time waiting on each other
  # than drawing (a window test takes about twice the processor time for the
  # same wall time), and the tests run side by side anyway.
  export LP_NUM_THREADS=1
}

# own_display WxH [SERVER ARGS...]: a private screen of WxH pixels at 24
# bits for this shell, as start_display gives.
own_display() {
  local screen=$1
  shift
  start_display -screen 0 "${screen}x24" "$@"
}

# stop_display: ends this shell's server now (the watcher would end it with
# the shell); waits until it is gone.
stop_display() {
  local dir=${kezmire_display_dir:-} pid
  [ -n "$dir" ] || return 0
  kezmire_display_dir=
  unset DISPLAY
  # The watcher writes the server's number just after starting it.
  for _ in $(seq 1 50); do
    pid=$(cat "$dir/pid" 2>/dev/null) && [ -n "$pid" ] && break
    nap 0.1
  done
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null
  # The watcher removes the folder once the server is gone.
  for _ in $(seq 1 100); do
    [ -d "$dir" ] || return 0
    nap 0.1
  done
  return 0
}

# with_display WxH [SERVER ARGS...] -- COMMAND...: COMMAND on a private screen
# of its own, which ends with it; returns COMMAND's status.
with_display() {
  local args=()
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    args+=("$1")
    shift
  done
  shift
  (
    own_display "${args[@]}" || exit 1
    "$@"
    rc=$?
    stop_display
    exit $rc
  )
}
