#!/usr/bin/env bash
# Builds an optimised, unsanitised tree and prints the cost of one api call against the
# loopback fake backend next to a bare Qt network request of the same size.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIOSK_BUILD_TESTS=ON >/dev/null
cmake --build build-bench --target bench_api_call
QT_QPA_PLATFORM=offscreen GATE_KIOSK_SETTINGS=/nonexistent ./build-bench/bench/api_call/bench_api_call "$@"
