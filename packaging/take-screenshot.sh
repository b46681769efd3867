#!/usr/bin/env bash
# Starts the simulator on a virtual X display and saves a picture of its main window.
#   packaging/take-screenshot.sh EXECUTABLE OUTPUT.png [SECONDS]
# SECONDS is how long the program runs before the picture is taken (default 4: the splash
# closes after about one second). Needs xvfb-run, xwininfo (x11-utils) and import (imagemagick).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 EXECUTABLE OUTPUT.png [SECONDS]" >&2
  exit 2
fi
executable=$(realpath "$1")
output=$(realpath -m "$2")
seconds=${3:-4}

# The inner script runs inside the virtual display.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$executable" "$output" "$seconds" <<'INNER'
set -euo pipefail
executable=$1 output=$2 seconds=$3
"$executable" &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
sleep "$seconds"
# The main window is the largest mapped top-level window titled "Velloran Simulator".
window=$(xwininfo -root -children |
  awk '/"Velloran Simulator"/ && $NF ~ /\+[0-9]+\+[0-9]+$/ {
         split($(NF-1), size, /[x+]/); area = size[1] * size[2];
         if (area > best) { best = area; id = $1 } }
       END { print id }')
if [ -z "$window" ]; then
  echo "no window titled \"Velloran Simulator\" appeared" >&2
  exit 1
fi
import -window "$window" "$output"
INNER
echo "saved $output"
