#!/usr/bin/env bash
# Measures the program in a paced run on the simulated sensor at 100 frames per second, with
# all twelve graphs shown and enabled and the console shown (keys 0, 9 and the grave accent
# in the first ticks): its CPU use (user + system time over wall time, in percent of one core)
# and its peak memory (maximum resident set size). Prints figures; it is not a test.
#
#   scripts/measure-run.sh [--window [--sdl-opengl] [--idle]] [--seconds S] [--build DIR]
#
#   --window        run in the real SDL window on a private Xvfb server and, side by side, the
#                   same run headless; prints both and the ratio of the window run (with the
#                   X server) to the headless one (default: headless only). Where the Debian
#                   packages python3-pyqtgraph and python3-pyqt5 are installed, the Python
#                   plotter bench/plotter_pyqtgraph.py runs beside them on a sensor and an
#                   Xvfb server of its own, for comparison
#   --sdl-opengl    with --window: put OpenGL behind the window's surface instead of the
#                   program's default plain copy (on Xvfb, Mesa's software rasteriser llvmpipe)
#   --idle          with --window: the window with nothing moving instead (--port none, no
#                   keys, the graphs and the console hidden, the pointer still), alone
#   --seconds S     length of the run (default 60)
#   --build DIR     the build directory holding tarvane and tarvane-sensor-sim (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

window=false
sdl_opengl=false
idle=false
seconds=60
build=build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --window) window=true ;;
    --sdl-opengl) sdl_opengl=true ;;
    --idle) idle=true ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift ;;
    --build) build="${2:?--build needs a directory}"; shift ;;
    *) echo "usage: $0 [--window [--sdl-opengl] [--idle]] [--seconds S] [--build DIR]" >&2; exit 2 ;;
  esac
  shift
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "measure-run: --seconds needs a whole number" >&2; exit 2; }
if $idle && ! $window; then echo "measure-run: --idle goes with --window" >&2; exit 2; fi
if $idle && ((seconds < 6)); then echo "measure-run: --idle needs at least 6 seconds" >&2; exit 2; fi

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

# Starts a simulated sensor for one run, its output in folder $1, and sets `port` to its
# pseudo-terminal (the simulator's first output line).
start_sensor() {
  mkdir -p "$1"
  "$simulator" --pty --rate 100 >"$1/sim.out" 2>"$1/sim.err" &
  pids+=($!)
  port=""
  for _ in $(seq 50); do
    port=$(head -n 1 "$1/sim.out")
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { echo "measure-run: the simulator gave no port: $(cat "$1/sim.err")" >&2; exit 1; }
}

ticks=$((seconds * 60))
cpu_model=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
echo "machine: $(hostname), $cpu_model, $(nproc) cores"
if $idle; then
  echo "run: $seconds s paced ($ticks ticks), no sensor"
else
  echo "run: $seconds s paced ($ticks ticks), sensor at 100 frames/s, graphs and console shown"
fi

# CPU seconds (user + system) a process has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"
}

# The headless run in folder $1 on port $2; keys 0, 9 and the grave accent come from a script.
run_headless() {
  printf '1 key 0x0B\n2 key 0x0A\n3 key 0x29\n' >"$1/keys.txt"
  ( cd "$1" && /usr/bin/time -f '%U %S %e %M' -o "$1/time.txt" \
      "$program" --headless --port "$2" --input "$1/keys.txt" --ticks "$ticks" \
      --screenshot "$1/last.png" ) || { echo "measure-run: tarvane --headless failed" >&2; return 1; }
}

# A private Xvfb for the run in folder $1, larger than the window so that it starts at its own
# size; sets `xvfb` to its PID and exports DISPLAY. Xvfb picks a free display and names it on
# descriptor 3.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$1/display.txt" >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do [[ -s "$1/display.txt" ]] && break; sleep 0.1; done
  [[ -s "$1/display.txt" ]] || { echo "measure-run: Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$1/display.txt")"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

# The window run in folder $1 on port $2 (none: --idle), on a private Xvfb whose CPU use it
# adds up.
run_window() {
  if $sdl_opengl; then
    export SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
  fi
  start_xvfb "$1" || { kill "$xvfb" 2>/dev/null; return 1; }
  local xvfb_before
  xvfb_before=$(cpu_seconds "$xvfb")
  ( cd "$1" && /usr/bin/time -f '%U %S %e %M' -o "$1/time.txt" \
      "$program" --port "$2" --ticks "$ticks" --screenshot "$1/last.png" ) &
  local run=$!
  # Keys go to the window under the pointer (no window manager): 0 shows the graphs, 9
  # enables them all, the grave accent shows the console.
  local window_id=""
  for _ in $(seq 100); do
    window_id=$(xdotool search --name '^Tarvane$' 2>/dev/null | head -n 1) && [[ -n "$window_id" ]] && break
    sleep 0.1
  done
  [[ -n "$window_id" ]] || { echo "measure-run: the window did not appear" >&2; return 1; }
  if grep -q swrast_dri "/proc/$(xdotool getwindowpid "$window_id")/maps" 2>/dev/null; then
    echo "window mode: SDL window on Xvfb, drawn through OpenGL in Mesa's software rasteriser (llvmpipe)"
  else
    echo "window mode: SDL window on Xvfb, one copy into the window's shared-memory surface, no OpenGL"
  fi
  if $idle; then
    xdotool mousemove --window "$window_id" 700 400
    measure_steady "$1" "$(xdotool getwindowpid "$window_id")" "$xvfb"
  else
    xdotool mousemove --window "$window_id" 700 400 windowfocus --sync "$window_id" key 0 9 grave
  fi
  wait "$run" || { echo "measure-run: tarvane failed" >&2; return 1; }
  local xvfb_after
  xvfb_after=$(cpu_seconds "$xvfb")
  awk -v b="$xvfb_before" -v a="$xvfb_after" 'BEGIN { printf "%.2f\n", a - b }' >"$1/xvfb-cpu.txt"
}

# The CPU use of processes $2 (the program) and $3 (its X server) in the steady state: from 2 s
# after the start to 2 s before the end, so that starting up is left out. Percentages of one
# core to $1/steady.txt.
measure_steady() {
  sleep 2
  local start program_before xvfb_before
  start=$(date +%s.%N)
  program_before=$(cpu_seconds "$2")
  xvfb_before=$(cpu_seconds "$3")
  sleep $((seconds - 4))
  awk -v s="$start" -v e="$(date +%s.%N)" -v p0="$program_before" -v p1="$(cpu_seconds "$2")" \
      -v x0="$xvfb_before" -v x1="$(cpu_seconds "$3")" \
      'BEGIN { printf "%.3f %.3f %.1f\n", 100 * (p1 - p0) / (e - s), 100 * (x1 - x0) / (e - s), e - s }' >"$1/steady.txt"
}

# Whether the Python plotter can run here, on Debian's own Python, where its packages go.
have_plotter() { /usr/bin/python3 -c 'import pyqtgraph, PyQt5' >/dev/null 2>&1; }

# The Python plotter in folder $1 on port $2, on a private Xvfb of its own whose CPU use is
# kept apart.
run_plotter() {
  start_xvfb "$1" || { kill "$xvfb" 2>/dev/null; return 1; }
  local xvfb_before
  xvfb_before=$(cpu_seconds "$xvfb")
  QT_QPA_PLATFORM=xcb /usr/bin/time -f '%U %S %e %M' -o "$1/time.txt" \
    /usr/bin/python3 bench/plotter_pyqtgraph.py "$2" "$seconds" >"$1/plotter.log" 2>&1 ||
    { echo "measure-run: the plotter failed: $(tail -n 3 "$1/plotter.log")" >&2; kill "$xvfb"; return 1; }
  awk -v b="$xvfb_before" -v a="$(cpu_seconds "$xvfb")" 'BEGIN { printf "%.2f\n", a - b }' >"$1/xvfb-cpu.txt"
  kill "$xvfb"  # started in a subshell, out of the cleanup's sight
}

# The run in folder $1 must have been the one described: frames came in, and the last frame
# shows the graphs' blue axis and the console's panel over the grey view.
check_run() {
  local frames shown
  frames=$(grep -c '^[0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*, [0-9.]*$' "$1/consoleLog.txt" || true)
  shown=$(python3 - "$1/last.png" <<'EOF'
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
  echo "$2: frames received: $frames (of about $((seconds * 100))); last frame: $shown"
}

# CPU use in percent of one core and peak memory of the run in folder $1, named $2; the CPU
# percentage goes to $1/cpu.txt.
report_run() {
  local user system elapsed max_rss_kib
  read -r user system elapsed max_rss_kib <"$1/time.txt"
  awk -v u="$user" -v s="$system" -v e="$elapsed" -v m="$max_rss_kib" -v name="$2" 'BEGIN {
    printf "%s CPU: %.1f %% of one core (user %.2f s + system %.2f s over %.2f s wall)\n", name, 100 * (u + s) / e, u, s, e
    printf "%s peak memory: %.1f MiB (max RSS)\n", name, m / 1024
  }'
  awk -v u="$user" -v s="$system" -v e="$elapsed" 'BEGIN { printf "%.3f\n", 100 * (u + s) / e }' >"$1/cpu.txt"
  echo "$elapsed" >"$1/elapsed.txt"
}

if ! $window; then
  echo "mode: headless"
  start_sensor "$work/headless"
  run_headless "$work/headless" "$port" || exit 1
  check_run "$work/headless" "headless"
  report_run "$work/headless" "tarvane"
  exit 0
fi

# Percent of one core that the X server of the run in folder $1 used.
xvfb_percent() {
  awk -v x="$(cat "$1/xvfb-cpu.txt")" -v e="$(cat "$1/elapsed.txt")" 'BEGIN { printf "%.2f", 100 * x / e }'
}

if $idle; then
  echo "mode: in the window with nothing moving (--port none, nothing shown, the pointer still)"
  mkdir -p "$work/idle"
  run_window "$work/idle" none || exit 1
  report_run "$work/idle" "tarvane in the window"
  read -r program xvfb_steady span <"$work/idle/steady.txt"
  awk -v p="$program" -v x="$xvfb_steady" -v t="$span" 'BEGIN {
    printf "steady state (%.0f s, start-up left out): tarvane %.2f %%, Xvfb %.2f %%, together %.2f %% of one core\n", t, p, x, p + x
  }'
  exit 0
fi

# In the window, and headless side by side in the same run, each on a sensor of its own, so
# that both see the same machine; the Python plotter beside them where it can run.
echo "mode: in the window and headless side by side"
start_sensor "$work/window"
window_port=$port
start_sensor "$work/headless"
run_headless "$work/headless" "$port" &
headless_run=$!
plotter=false
if have_plotter; then
  plotter=true
  start_sensor "$work/plotter"
  ( run_plotter "$work/plotter" "$port" ) &
  plotter_run=$!
else
  echo "the Python plotter is left out: python3-pyqtgraph and python3-pyqt5 are not installed"
fi
run_window "$work/window" "$window_port" || exit 1
wait "$headless_run" || exit 1
if $plotter; then wait "$plotter_run" || exit 1; fi
check_run "$work/window" "window"
check_run "$work/headless" "headless"
report_run "$work/window" "tarvane in the window"
report_run "$work/headless" "tarvane headless"
awk -v xvfb="$(xvfb_percent "$work/window")" -v w="$(cat "$work/window/cpu.txt")" \
    -v h="$(cat "$work/headless/cpu.txt")" 'BEGIN {
  printf "Xvfb CPU meanwhile: %.1f %% of one core\n", xvfb
  printf "tarvane in the window + Xvfb: %.1f %% of one core, %.2f times tarvane headless (%.1f %%)\n", w + xvfb, (w + xvfb) / h, h
}'
if $plotter; then
  report_run "$work/plotter" "Python pyqtgraph plotter"
  awk -v p="$(cat "$work/plotter/cpu.txt")" -v x="$(xvfb_percent "$work/plotter")" \
      -v w="$(cat "$work/window/cpu.txt")" 'BEGIN {
    printf "its Xvfb CPU meanwhile: %.1f %% of one core\n", x
    printf "Python pyqtgraph plotter: %.1f times the CPU of tarvane in the window\n", p / w
  }'
fi
