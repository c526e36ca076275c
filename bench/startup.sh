#!/usr/bin/env bash
# Starts the kiosk and a bare Qt Quick window of one page by turns on one Xvfb display,
# and prints the kiosk's time to the first frame of the service chooser and its peak
# resident memory as ratios to the bare window's (the median of per-run ratios: the
# machine's speed swings between batches, a pair of runs shares one), then the CPU the
# chooser uses while idle once start-up has settled.
# RUNS pairs (default 7), IDLE_SECONDS (30), SETTLE_SECONDS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-7}
IDLE_SECONDS=${IDLE_SECONDS:-30}
SETTLE_SECONDS=${SETTLE_SECONDS:-5}
kiosk=./build/src/gate-kiosk
bare=./build/bench/bare_window/bare-quick-window
{ [ -x "$kiosk" ] && [ -x "$bare" ]; } || bash scripts/build.sh

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The local backend simulator, as scripts/run.sh sets it up, when it has run once.
dev=build/dev-backend
if [ -f "$dev/settings.ini" ] && [ -f "$dev/server.pem" ]; then
  ./build/tools/backend_simulator/backend-simulator --cert "$dev/server.pem" --key "$dev/server.key" \
    --token-file "$dev/token" --url-file "$work/url" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do [ -s "$work/url" ] && break; sleep 0.1; done
  export GATE_KIOSK_BACKEND_URL=$(cat "$work/url") GATE_KIOSK_SETTINGS=$PWD/$dev/settings.ini
else
  echo "bench: no $dev (run scripts/run.sh once): the kiosk runs without a backend"
fi
export GATE_KIOSK_BENCH_FIRST_FRAME=1

# Runs one program to its first frame; prints "<ms to first frame> <peak KiB>".
measure() {
  local log=$work/log pid ms
  "$1" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 1500); do
    grep -q "first frame" "$log" && break
    sleep 0.02
  done
  ms=$(sed -n 's/.*first frame.* after \([0-9]*\) ms.*/\1/p' "$log" | head -1)
  [ -n "$ms" ] || { echo "bench: $1 drew no frame" >&2; cat "$log" >&2; kill "$pid"; exit 1; }
  sleep 1 # start-up work that follows the frame counts towards the peak
  echo "$ms $(awk '/VmHWM/ {print $2}' /proc/"$pid"/status)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

measure "$bare" >/dev/null # warms the disk cache for both
measure "$kiosk" >/dev/null
: >"$work/runs"
for i in $(seq 1 "$RUNS"); do
  if [ $((i % 2)) -eq 1 ]; then
    k=$(measure "$kiosk")
    b=$(measure "$bare")
  else
    b=$(measure "$bare")
    k=$(measure "$kiosk")
  fi
  echo "$k $b" >>"$work/runs"
done
t_ratio=$(awk '{printf "%.3f\n", $1 / $3}' "$work/runs" | median)
m_ratio=$(awk '{printf "%.3f\n", $2 / $4}' "$work/runs" | median)
k_ms=$(awk '{print $1}' "$work/runs" | median)
b_ms=$(awk '{print $3}' "$work/runs" | median)
k_mib=$(awk '{printf "%.1f\n", $2 / 1024}' "$work/runs" | median)
b_mib=$(awk '{printf "%.1f\n", $4 / 1024}' "$work/runs" | median)
t_range=$(awk '{printf "%.2f\n", $1 / $3}' "$work/runs" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo " to " hi}')
echo "time to first frame: kiosk ${k_ms} ms, bare window ${b_ms} ms; ratio ${t_ratio}" \
  "(median of ${RUNS} pairs, ${t_range}; goal <= 1.3)"
echo "peak resident memory: kiosk ${k_mib} MiB, bare window ${b_mib} MiB; ratio ${m_ratio} (goal <= 1.3)"

# Idle: the chooser on screen, start-up settled, nothing touched.
"$kiosk" >"$work/idle.log" 2>&1 &
pid=$!
pids+=("$pid")
for _ in $(seq 1 600); do grep -q "first frame" "$work/idle.log" && break; sleep 0.05; done
sleep "$SETTLE_SECONDS"
ticks=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
sleep "$IDLE_SECONDS"
after=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
idle_ms=$(((after - before) * 1000 / ticks))
echo "CPU while idle for ${IDLE_SECONDS} s: ${idle_ms} ms," \
  "$(awk -v c="$idle_ms" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.3f", c / (s * 10)}') % of one core (goal < 0.05 %)"
