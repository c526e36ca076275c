#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, and runs each for a given time, printing
# its executions per second and the coverage it gained. It stops at the first failure: a
# crash, a sanitizer report, a failed check of a target (a canary in a log line, an
# unsigned manifest accepted, ...) or an input that takes over a second; the reproducer
# is left in the folder it names.
#
#   bash scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [TARGET...]
#
# SECONDS per target (default 60); PARALLEL targets at a time (default 1); TARGETs by
# name (qr_payload, ami_reader, ...; default all). What a run learns is kept in
# build-fuzz/fuzz-corpus/<target> and used by the next run; the committed seeds stay as
# they are.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=1
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '9p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = fuzz_support ] || targets+=("${name#fuzz_}")
  done
fi

# The keywords of each target's format.
dictionary() {
  case $1 in
    ami_reader) echo ami ;;
    backend_answer) echo backend ;;
    adapter_listing) echo adapters ;;
    installation_settings) echo settings ;;
    *) echo json ;;
  esac
}

bash scripts/setup.sh --fuzz
build=build-fuzz
[ -d "$build" ] && find "$build" -path '*_autogen/timestamp' -delete
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DKIOSK_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j "${KIOSK_FUZZ_BUILD_JOBS:-4}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export GATE_KIOSK_SETTINGS=$PWD/$build/no-settings.ini
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Runs one target; its output goes to build-fuzz/fuzz-logs/<target>.log.
run_one() {
  local name=$1 corpus=$build/fuzz-corpus/$1 artifacts=$build/fuzz-artifacts/$1
  mkdir -p "$corpus" "$artifacts" "$build/fuzz-logs"
  exec "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="tests/fuzz/dict/$(dictionary "$name").dict" -artifact_prefix="$artifacts/" \
    "$corpus" "tests/fuzz/corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1
}

# One line per target: executions, their rate, coverage at start and end, inputs kept.
summary() {
  local name=$1 log=$build/fuzz-logs/$1.log
  local execs rate start end added
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)
  start=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  end=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  printf '%-22s %6ss %12s execs %8s/s  coverage %s -> %s  new inputs %s\n' "$name" "$seconds" "${execs:-?}" \
    "${rate:-?}" "${start:-?}" "${end:-?}" "${added:-?}"
}

failed=""
report_failure() {
  local name=$1 code=$2
  echo "fuzz: $name FAILED (exit $code); last lines of $build/fuzz-logs/$name.log:" >&2
  tail -n 30 "$build/fuzz-logs/$name.log" >&2
  echo "fuzz: reproducer kept in $build/fuzz-artifacts/$name/:" >&2
  ls -1 "$build/fuzz-artifacts/$name/" >&2 || true
  echo "fuzz: replay it with $build/tests/fuzz/fuzz_$name <file>" >&2
  failed=$name
}

declare -A running=()
for name in "${targets[@]}"; do
  [ -x "$build/tests/fuzz/fuzz_$name" ] || { echo "fuzz: no target $name" >&2; exit 2; }
  while [ ${#running[@]} -ge "$parallel" ]; do
    code=0
    wait -n -p done_pid "${!running[@]}" || code=$?
    done_name=${running[$done_pid]}
    unset "running[$done_pid]"
    if [ "$code" -ne 0 ]; then report_failure "$done_name" "$code"; break 2; fi
    summary "$done_name"
  done
  echo "fuzz: running $name for ${seconds}s"
  run_one "$name" &
  running[$!]=$name
done
if [ -n "$failed" ]; then
  # Stop the targets this script started; their inputs so far stay in the corpus.
  for pid in "${!running[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait || true
  exit 1
fi
while [ ${#running[@]} -gt 0 ]; do
  code=0
  wait -n -p done_pid "${!running[@]}" || code=$?
  done_name=${running[$done_pid]}
  unset "running[$done_pid]"
  if [ "$code" -ne 0 ]; then
    report_failure "$done_name" "$code"
    for pid in "${!running[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait || true
    exit 1
  fi
  summary "$done_name"
done
echo "fuzz: every target ran ${seconds}s without a failure"
