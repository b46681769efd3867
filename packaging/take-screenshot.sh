#!/usr/bin/env bash
# Starts the simulator on a virtual X display, starts a world with its scent traces shown,
# lets it run and saves a picture of the main window (the AppStream screenshot):
#   packaging/take-screenshot.sh EXECUTABLE OUTPUT.png [SECONDS]
# SECONDS is how long the world runs before the picture is taken (default 40, long enough
# for trails to form). Needs xvfb-run, xwininfo (x11-utils), xdotool and import (imagemagick).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 EXECUTABLE OUTPUT.png [SECONDS]" >&2
  exit 2
fi
executable=$(realpath "$1")
output=$(realpath -m "$2")
seconds=${3:-40}

# The inner script runs inside the virtual display.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$executable" "$output" "$seconds" <<'INNER'
set -euo pipefail
executable=$1 output=$2 seconds=$3
"$executable" &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

# The main window is the largest mapped top-level window titled "Velloran Simulator". The
# splash carries the same title and closes after about a second, so a window counts only
# once it is still there two seconds after it was first seen.
main_window() {
  xwininfo -root -children |
    awk '/"Velloran Simulator"/ && $NF ~ /\+[0-9]+\+[0-9]+$/ {
           split($(NF-1), size, /[x+]/); area = size[1] * size[2];
           if (area > best) { best = area; id = $1 } }
         END { print id }'
}
window=""
for _ in $(seq 1 10); do
  seen=$(main_window)
  sleep 2
  if [ -n "$seen" ] && [ "$seen" = "$(main_window)" ]; then
    window=$seen
    break
  fi
done
if [ -z "$window" ]; then
  echo "no lasting window titled \"Velloran Simulator\" appeared" >&2
  exit 1
fi

# Larger than the design size, so the terrain view shows more. The buttons are clicked at
# their places on the tool bar (in pixels from the window's top left corner): start a new
# world, run it, show the scent traces; then the pointer is moved off the terrain.
xdotool windowsize "$window" 960 720
sleep 1
for button in "25 34" "105 34" "220 34"; do
  # shellcheck disable=SC2086  # the two coordinates are meant to split
  xdotool mousemove --window "$window" $button click 1
  sleep 0.5
done
xdotool mousemove --window "$window" 900 700
sleep "$seconds"
import -window "$window" "$output"
INNER
echo "saved $output"
