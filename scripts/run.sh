#!/usr/bin/env bash
# Sets up, builds and starts the kiosk: in a window on a desktop, under Xvfb without one.
# A build without a backend address (the default) talks to the local backend simulator,
# which this script starts first on 127.0.0.1 over HTTPS with a locally made CA.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"

backend=$(sed -n 's/^KIOSK_BACKEND_BASE_URL:STRING=//p' build/CMakeCache.txt)
if [ -z "$backend" ]; then
  dev=build/dev-backend
  mkdir -p "$dev"
  chmod 700 "$dev"
  [ -f "$dev/server.pem" ] || bash tools/backend_simulator/make_tls.sh "$dev"
  [ -f "$dev/token" ] || (umask 077 && openssl rand -hex 32 >"$dev/token")
  [ -f "$dev/driver-password" ] || (umask 077 && openssl rand -base64 9 >"$dev/driver-password")
  # The staff controls' PIN of this development kiosk: five digits, kept in admin-pin.
  [ -f "$dev/admin-pin" ] || (umask 077 && printf '%05d\n' $(($(od -An -N4 -tu4 /dev/urandom) % 100000)) >"$dev/admin-pin")
  # Installation settings of this development kiosk: the simulator's credential and CA.
  (umask 077 && cat >"$dev/settings.ini" <<INI
[backend]
credential=$(cat "$dev/token")
caFile=$PWD/$dev/ca.pem
[drivers]
initialPassword=$(cat "$dev/driver-password")
[admin]
pin=$(cat "$dev/admin-pin")
INI
  )
  rm -f "$dev/url"
  ./build/tools/backend_simulator/backend-simulator --cert "$dev/server.pem" --key "$dev/server.key" \
    --token-file "$dev/token" --url-file "$dev/url" >"$dev/simulator.log" 2>&1 &
  simulator=$!
  trap 'kill "$simulator" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -s "$dev/url" ] && break
    kill -0 "$simulator" 2>/dev/null || { cat "$dev/simulator.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$dev/url" ] || { echo "run: the backend simulator did not start" >&2; exit 1; }
  export GATE_KIOSK_BACKEND_URL=$(cat "$dev/url")
  export GATE_KIOSK_SETTINGS=$PWD/$dev/settings.ini
  echo "run: backend simulator at $GATE_KIOSK_BACKEND_URL (log: $dev/simulator.log)"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  ./build/src/gate-kiosk
else
  echo "run: no display; starting the kiosk under Xvfb (1280x720)"
  xvfb-run -a -s "-screen 0 1280x720x24" ./build/src/gate-kiosk
fi
