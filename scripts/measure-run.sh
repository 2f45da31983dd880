#!/usr/bin/env bash
# Measures the program in a paced run on the simulated sensor at 100 frames per second, with
# all twelve graphs shown and enabled and the console shown (keys 0, 9 and the grave accent
# in the first ticks): its CPU use (user + system time over wall time, in percent of one core)
# and its peak memory (maximum resident set size). Prints figures; it is not a test.
#
#   scripts/measure-run.sh [--window [--sdl-opengl]] [--seconds S] [--build DIR]
#
#   --window        run in the real SDL window on a private Xvfb server (default: --headless)
#   --sdl-opengl    with --window: present through OpenGL instead of the program's default
#                   software copy (on Xvfb, OpenGL is Mesa's software rasteriser llvmpipe)
#   --seconds S     length of the run (default 60)
#   --build DIR     the build directory holding tarvane and tarvane-sensor-sim (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

window=false
sdl_opengl=false
seconds=60
build=build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --window) window=true ;;
    --sdl-opengl) sdl_opengl=true ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift ;;
    --build) build="${2:?--build needs a directory}"; shift ;;
    *) echo "usage: $0 [--window [--sdl-opengl]] [--seconds S] [--build DIR]" >&2; exit 2 ;;
  esac
  shift
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "measure-run: --seconds needs a whole number" >&2; exit 2; }

build=$(cd "$build" && pwd)
program="$build/tarvane"
simulator="$build/tarvane-sensor-sim"
for tool in "$program" "$simulator"; do
  [[ -x "$tool" ]] || { echo "measure-run: $tool is not built" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "measure-run: GNU time is missing (Debian package time)" >&2; exit 1; }
if $window; then
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "measure-run: $tool is missing" >&2; exit 1; }
  done
fi

work=$(mktemp -d /tmp/tarvane-measure-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The sensor: its first output line is the pseudo-terminal's path.
"$simulator" --pty --rate 100 >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
port=""
for _ in $(seq 50); do
  port=$(head -n 1 "$work/sim.out")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "measure-run: the simulator gave no port: $(cat "$work/sim.err")" >&2; exit 1; }

ticks=$((seconds * 60))
cpu_model=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
echo "machine: $(hostname), $cpu_model, $(nproc) cores"
echo "run: $seconds s paced ($ticks ticks), sensor at 100 frames/s on $port, graphs and console shown"

# CPU seconds (user + system) a process has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"
}

if $window; then
  if $sdl_opengl; then
    export SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
  fi
  display_number=$((90 + RANDOM % 400))
  Xvfb ":$display_number" -screen 0 1280x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  export DISPLAY=":$display_number"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  xvfb_before=$(cpu_seconds "$xvfb")
  ( cd "$work" && /usr/bin/time -f '%U %S %e %M' -o "$work/time.txt" \
      "$program" --port "$port" --ticks "$ticks" --screenshot "$work/last.png" ) &
  run=$!
  # Keys go to the window under the pointer (no window manager): 0 shows the graphs, 9
  # enables them all, the grave accent shows the console.
  window_id=""
  for _ in $(seq 100); do
    window_id=$(xdotool search --name '^Tarvane$' 2>/dev/null | head -n 1) && [[ -n "$window_id" ]] && break
    sleep 0.1
  done
  [[ -n "$window_id" ]] || { echo "measure-run: the window did not appear" >&2; exit 1; }
  if grep -q swrast_dri "/proc/$(xdotool getwindowpid "$window_id")/maps" 2>/dev/null; then
    echo "mode: SDL window on Xvfb, drawn through OpenGL in Mesa's software rasteriser (llvmpipe)"
  else
    echo "mode: SDL window on Xvfb, SDL software renderer, no OpenGL"
  fi
  xdotool mousemove --window "$window_id" 700 400 windowfocus --sync "$window_id" key 0 9 grave
  wait "$run" || { echo "measure-run: tarvane failed" >&2; exit 1; }
  xvfb_after=$(cpu_seconds "$xvfb")
else
  echo "mode: headless"
  printf '1 key 0x0B\n2 key 0x0A\n3 key 0x29\n' >"$work/keys.txt"
  ( cd "$work" && /usr/bin/time -f '%U %S %e %M' -o "$work/time.txt" \
      "$program" --headless --port "$port" --input "$work/keys.txt" --ticks "$ticks" \
      --screenshot "$work/last.png" ) || { echo "measure-run: tarvane failed" >&2; exit 1; }
fi

# The run must have been the one described: frames came in, and the last frame shows the
# graphs' blue axis and the console's panel over the grey view.
frames=$(grep -c '^[0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*$' "$work/consoleLog.txt" || true)
shown=$(python3 - "$work/last.png" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, chunks = 8, {}
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[pos + 8:pos + 8 + length]
    pos += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
channels = {2: 3, 6: 4}[colour]
raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), width * channels, [], bytearray(width * channels)
for y in range(401):  # the rows looked at below, and those above them
    line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
    kind, row = line[0], bytearray(line[1:])
    for i in range(stride):
        a = row[i - channels] if i >= channels else 0
        b, c = previous[i], previous[i - channels] if i >= channels else 0
        p = a + b - c
        pred = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
        row[i] = (row[i] + [0, a, b, (a + b) // 2, pred][kind]) & 255
    rows.append(row)
    previous = row
pixel = lambda x, y: tuple(rows[y][x * channels:x * channels + 3])
graphs = pixel(522, 100) == (0, 0, 255)
console = pixel(480, 400) == (143, 162, 176)  # the panel's colour at half over the grey view
print("graphs" if graphs else "no graphs", "console" if console else "no console")
EOF
)
echo "frames received: $frames (of about $((seconds * 100))); last frame: $shown"

read -r user system elapsed max_rss_kib <"$work/time.txt"
awk -v u="$user" -v s="$system" -v e="$elapsed" -v m="$max_rss_kib" 'BEGIN {
  printf "tarvane CPU: %.1f %% of one core (user %.2f s + system %.2f s over %.2f s wall)\n", 100 * (u + s) / e, u, s, e
  printf "tarvane peak memory: %.1f MiB (max RSS)\n", m / 1024
}'
if $window; then
  awk -v b="$xvfb_before" -v a="$xvfb_after" -v e="$elapsed" 'BEGIN {
    printf "Xvfb CPU meanwhile: %.1f %% of one core\n", 100 * (a - b) / e
  }'
fi
