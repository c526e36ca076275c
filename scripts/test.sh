#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Make moc look again at every header: new Q_OBJECT headers are otherwise missed
# by an existing build folder.
[ -d build-test ] && find build-test -path '*_autogen/timestamp' -delete
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIOSK_BUILD_TESTS=ON -DKIOSK_SANITIZE=ON >/dev/null
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
export QT_QUICK_CONTROLS_STYLE=Basic
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
