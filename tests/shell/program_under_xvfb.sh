#!/bin/bash
# Starts the built program on a virtual X display with a project file as its
# argument, checks that its window shows that project, then quits it through
# File > Exit as a user would, and checks that it ended cleanly and left the
# file alone.
#   program_under_xvfb.sh <program> <installation folder> <project file>
set -euo pipefail

program="$1"
home="$2"
project="$3"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$project" "$work/shop.kvx"
mkdir "$work/settings"

export TORVALE_HOME="$home"
export TORVALE_SETTINGS_DIR="$work/settings"
export PROGRAM="$program" WORK="$work"
unset QT_QPA_PLATFORM
# In a sanitizer build the windowing libraries' own allocations, kept until
# the process ends, are no leaks of the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Another program on this machine may start a server at the same moment on
# the display number xvfb-run picked, or end ours: when the program could not
# reach its display at all, the run is made again on a new server.
session='
  set -u
  cd "$WORK"
  "$PROGRAM" shop.kvx > "$WORK/program.log" 2>&1 &
  pid=$!
  title="shop - Main View - TORVALE"
  # Waits for events, not for fixed times: the limits only catch a hang,
  # however busy the machine is.
  hang=300
  window=""
  deadline=$((SECONDS + hang))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window="$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  if [ -z "$window" ]; then
    echo "no window titled \"$title\""
    cat "$WORK/program.log"
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  # File is the first menu of the bar at the top left of the window; Exit
  # is its last entry. A slow machine may take the keys before the menu is
  # open: then the menu is closed and opened again.
  deadline=$((SECONDS + hang))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    xdotool key --window "$window" Escape 2>/dev/null || true
    xdotool mousemove --window "$window" 12 10 click 1 2>/dev/null || true
    sleep 1
    xdotool key --window "$window" Up Return 2>/dev/null || true
    for _ in $(seq 1 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not quit from File > Exit"
    kill "$pid"
    exit 1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "the program ended with status $status"
    cat "$WORK/program.log"
    exit 1
  fi
'
for attempt in 1 2 3; do
  rm -f "$work/program.log"
  status=0
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c "$session" || status=$?
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && [ -f "$work/program.log" ] &&
     grep -q "could not connect to display" "$work/program.log"; then
    echo "the display could not be reached: once more"
    continue
  fi
  [ "$status" -eq 0 ] || exit "$status"
  break
done
cmp -s "$project" "$work/shop.kvx" || { echo "the project file was changed"; exit 1; }
echo "opened, shown and quit cleanly"
