#!/usr/bin/env bash
# Builds an optimised, unsanitised tree (sanitizers keep freed memory resident) and prints
# the peak resident memory while the kiosk's api reads a 100 MB answer next to a 1 KB one.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIOSK_BUILD_TESTS=ON >/dev/null
cmake --build build-bench --target bench_api_memory
QT_QPA_PLATFORM=offscreen GATE_KIOSK_SETTINGS=/nonexistent ./build-bench/bench/api_memory/bench_api_memory
