#!/usr/bin/env bash
# Sets up, builds and starts the kiosk: in a window on a desktop, under Xvfb without one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/gate-kiosk
else
  echo "run: no display; starting the kiosk under Xvfb (1280x720)"
  exec xvfb-run -a -s "-screen 0 1280x720x24" ./build/src/gate-kiosk
fi
