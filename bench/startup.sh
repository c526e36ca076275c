#!/usr/bin/env bash
# Starts the kiosk under Xvfb and prints: time from process start to the first frame of
# the service chooser, peak resident memory, and CPU used while idle on the chooser for 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/src/gate-kiosk ] || bash scripts/build.sh
IDLE_SECONDS=${IDLE_SECONDS:-10}
log=$(mktemp)
trap 'rm -f "$log"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT

export GATE_KIOSK_BENCH_FIRST_FRAME=1
start_ns=$(date +%s%N)
xvfb-run -a -s "-screen 0 1280x720x24" ./build/src/gate-kiosk >"$log" 2>&1 &
pid=$!

# The kiosk logs "first frame" (with its own monotonic reading) once the chooser is drawn.
for _ in $(seq 1 300); do
  grep -q "first frame of the service chooser" "$log" && break
  sleep 0.1
done
first_ns=$(date +%s%N)
grep -q "first frame of the service chooser" "$log" || { echo "bench: the kiosk drew no frame"; cat "$log"; exit 1; }
kiosk=$(pgrep -f -n "build/src/gate-kiosk" || true)
[ -n "$kiosk" ] || { echo "bench: kiosk process not found"; exit 1; }
in_process_ms=$(sed -n 's/.*first frame of the service chooser after \([0-9]*\) ms.*/\1/p' "$log" | head -1)

ticks=$(getconf CLK_TCK)
cpu_before=$(awk '{print $14+$15}' /proc/"$kiosk"/stat)
sleep "$IDLE_SECONDS"
cpu_after=$(awk '{print $14+$15}' /proc/"$kiosk"/stat)
peak_kb=$(awk '/VmHWM/ {print $2}' /proc/"$kiosk"/status)

idle_cpu_ms=$(( (cpu_after - cpu_before) * 1000 / ticks ))
echo "time to first chooser frame: ${in_process_ms:-?} ms in process, $(( (first_ns - start_ns) / 1000000 )) ms wall (incl. Xvfb start)"
echo "peak resident memory: $(( peak_kb / 1024 )) MiB"
echo "CPU while idle for ${IDLE_SECONDS} s: ${idle_cpu_ms} ms ($(awk -v c="$idle_cpu_ms" -v s="$IDLE_SECONDS" 'BEGIN{printf "%.2f", c/(s*10)}')% of one core)"
