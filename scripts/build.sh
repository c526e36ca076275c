#!/usr/bin/env bash
# Builds the kiosk into build/ (release settings; pass -D options through).
set -euo pipefail
cd "$(dirname "$0")/.."
# Make moc look again at every header: new Q_OBJECT headers are otherwise missed
# by an existing build folder.
[ -d build ] && find build -path '*_autogen/timestamp' -delete
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build
