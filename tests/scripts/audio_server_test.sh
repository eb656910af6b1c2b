#!/usr/bin/env bash
# The private audio server's script and the test command around it, with real and failing servers:
#  - a server that does not come up makes "audio-server start" exit 1, print nothing to eval and
#    leave no folder and no process behind;
#  - "scripts/test" then stops before building, and the runtime folder it inherited (on a desktop
#    the user's own), with the processes that use it, survives;
#  - "audio-server stop" touches only a folder that "start" made;
#  - the real server comes up with its null sink and its input, and "stop" removes it entirely.
# Usage: audio_server_test.sh SOURCE_DIR
set -uo pipefail
src=$1
script="$src/scripts/audio-server"
work=$(mktemp -d)
failures=0
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

# Processes whose runtime folder lies under the given folder.
# (grep runs without that variable, so that it does not find itself.)
processes_under() {
  local f
  for f in $(XDG_RUNTIME_DIR= grep -lszF "XDG_RUNTIME_DIR=$1/" /proc/[0-9]*/environ); do
    f=${f#/proc/}
    echo "${f%/environ}"
  done
}

server_answers() { timeout 5 pactl info >/dev/null 2>&1; }

# Servers that fail: a program that exits at once, one that is not there, one that hangs without
# serving anything, and a real server without the null sink.
cat >"$work/hanging-server" <<'SH'
#!/bin/sh
exec sleep 60
SH
cat >"$work/server-without-sink" <<'SH'
#!/bin/sh
for a in "$@"; do case "$a" in --log-target=*) log="$a";; esac; done
exec pulseaudio -n --daemonize=no --exit-idle-time=-1 "$log" -L "module-native-protocol-unix auth-anonymous=1"
SH
chmod +x "$work/hanging-server" "$work/server-without-sink"

for server in /bin/false "$work/no-such-server" "$work/hanging-server" "$work/server-without-sink"; do
  tmp="$work/tmp-$(basename "$server")"
  mkdir -p "$tmp"
  out=$(TMPDIR="$tmp" KA1_PULSEAUDIO="$server" KA1_AUDIO_START_SECONDS=5 bash "$script" start 2>"$work/err")
  status=$?
  check "$server: start exits 1" test "$status" -eq 1
  check "$server: start prints nothing to eval" test -z "$out"
  check "$server: start says why on stderr" grep -q "audio-server: " "$work/err"
  check "$server: start leaves no folder" test -z "$(ls -A "$tmp")"
  check "$server: start leaves no process" test -z "$(processes_under "$tmp")"
done

# A runtime folder the test command inherits, in use by a process of its own.
user_run="$work/user-run"
mkdir -m 700 "$user_run"
echo keep >"$user_run/file"
XDG_RUNTIME_DIR="$user_run" sleep 300 &
user_pid=$!
pids+=("$user_pid")

build="$work/build"
XDG_RUNTIME_DIR="$user_run" KA1_PULSEAUDIO=/bin/false BUILD_DIR="$build" TMPDIR="$work" \
  bash "$src/scripts/test" -R no-test-at-all >"$work/test-out" 2>&1
status=$?
check "scripts/test fails when the server does not start" test "$status" -ne 0
check "scripts/test says that the server did not start" grep -q "audio server did not start" "$work/test-out"
check "scripts/test does not build without the server" test ! -e "$build"
check "the inherited runtime folder survives scripts/test" test "$(cat "$user_run/file" 2>/dev/null)" = keep
check "the process using it survives scripts/test" kill -0 "$user_pid"

XDG_RUNTIME_DIR="$user_run" bash "$script" stop 2>"$work/err"
status=$?
check "stop refuses a folder that start did not make" test "$status" -eq 1
check "the refused folder survives stop" test "$(cat "$user_run/file" 2>/dev/null)" = keep
check "the process using it survives stop" kill -0 "$user_pid"

# The real server: up with its sink and input, then gone with its folder.
tmp="$work/tmp-real"
mkdir -p "$tmp"
if ! out=$(TMPDIR="$tmp" XDG_RUNTIME_DIR="$user_run" bash "$script" start); then
  check "the real server starts (is pulseaudio installed?)" false
else
  check "start prints the exports" grep -q "export XDG_RUNTIME_DIR=$tmp/ka1-audio\." <<<"$out"
  (
    eval "$out"
    check "the default input is loopin" test "$(pactl get-default-source)" = loopin
    check "the default output is nullsink" test "$(pactl get-default-sink)" = nullsink
    server_pids=$(processes_under "$tmp")
    check "the server and its keeper run" test -n "$server_pids"
    # A second server started from this one's environment (as a test that owns a server does):
    # stopping it leaves the first one running.
    if inner=$(TMPDIR="$tmp" bash "$script" start); then
      (eval "$inner" && bash "$script" stop)
      check "stopping a second server succeeds" test $? -eq 0
      check "the first server survives the second one's stop" server_answers
    else
      check "a second server starts beside the first" false
    fi
    # The folder named on the command line goes, not the one in XDG_RUNTIME_DIR.
    dir=$XDG_RUNTIME_DIR
    XDG_RUNTIME_DIR="$user_run" bash "$script" stop "$dir"
    check "stop succeeds" test $? -eq 0
    for _ in $(seq 1 30); do
      [ -z "$(processes_under "$tmp")" ] && break
      sleep 0.1
    done
    left=$(processes_under "$tmp")
    check "stop ends the server and its keeper" test -z "$left"
    for p in $left; do echo "  still running: $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"; done
    check "stop removes the folder start made" test -z "$(ls -A "$tmp")"
    exit $failures
  )
  failures=$((failures + $?))
fi
check "the inherited runtime folder survives it all" test "$(cat "$user_run/file" 2>/dev/null)" = keep

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
