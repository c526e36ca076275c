#!/usr/bin/env bash
# Sets up, builds and starts the kiosk: in a window on a desktop, under Xvfb without one.
# A build without a backend address (the default) talks to the local backend simulator,
# which this script starts first on 127.0.0.1 over HTTPS with a locally made CA.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"

setting() { sed -n "s/^$1:STRING=//p" build/CMakeCache.txt; }
backend=$(setting KIOSK_BACKEND_BASE_URL)

# A gate role: forced by the build, or one of this machine's adapter addresses is listed.
gate_role=
case "$(setting KIOSK_ROLE_OVERRIDE | tr -d ' ' | tr '[:upper:]' '[:lower:]')" in
  ingate | in-gate | entrance | outgate | out-gate | exit) gate_role=yes ;;
esac
if [ -z "$gate_role" ]; then
  listed=$(printf '%s;%s' "$(setting KIOSK_INGATE_MACS)" "$(setting KIOSK_OUTGATE_MACS)" | tr '[:lower:]:' '[:upper:]-')
  for a in $(cat /sys/class/net/*/address 2>/dev/null | tr '[:lower:]:' '[:upper:]-'); do
    case ";$listed;" in *";$a;"*) [ "$a" != 00-00-00-00-00-00 ] && gate_role=yes ;; esac
  done
fi
# The exchange is the local simulator unless the build names a real one.
pbx_host=$(setting KIOSK_PBX_HOST | tr '[:upper:]' '[:lower:]')
local_exchange=
case "$pbx_host" in "" | change_me* | pbx.example.com | pbx.example.local) [ -n "$gate_role" ] && local_exchange=yes ;; esac

pids=()
cleanup=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
      for c in "${cleanup[@]}"; do rm -rf "$c"; done' EXIT

if [ -z "$backend" ]; then
  dev=build/dev-backend
  mkdir -p "$dev"
  chmod 700 "$dev"
  [ -f "$dev/server.pem" ] || bash tools/backend_simulator/make_tls.sh "$dev"
  [ -f "$dev/token" ] || (umask 077 && openssl rand -hex 32 >"$dev/token")
  [ -f "$dev/driver-password" ] || (umask 077 && openssl rand -base64 9 >"$dev/driver-password")
  # The staff controls' PIN of this development kiosk: five digits, kept in admin-pin.
  [ -f "$dev/admin-pin" ] || (umask 077 && printf '%05d\n' $(($(od -An -N4 -tu4 /dev/urandom) % 100000)) >"$dev/admin-pin")
  [ -f "$dev/exchange-secret" ] || (umask 077 && openssl rand -hex 16 >"$dev/exchange-secret")
  # Installation settings of this development kiosk: the simulator's credential and CA,
  # and for a gate build the local exchange's secret and an open code.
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
  if [ -n "$local_exchange" ]; then
    (umask 077 && printf '[exchange]\nsecret=%s\ntoneCode=w5#w\n' "$(cat "$dev/exchange-secret")" >>"$dev/settings.ini")
  fi
  rm -f "$dev/url"
  ./build/tools/backend_simulator/backend-simulator --cert "$dev/server.pem" --key "$dev/server.key" \
    --token-file "$dev/token" --url-file "$dev/url" >"$dev/simulator.log" 2>&1 &
  simulator=$!
  pids+=("$simulator")
  for _ in $(seq 1 50); do
    [ -s "$dev/url" ] && break
    kill -0 "$simulator" 2>/dev/null || { cat "$dev/simulator.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$dev/url" ] || { echo "run: the backend simulator did not start" >&2; exit 1; }
  export GATE_KIOSK_BACKEND_URL=$(cat "$dev/url")
  export GATE_KIOSK_SETTINGS=$PWD/$dev/settings.ini
  echo "run: backend simulator at $GATE_KIOSK_BACKEND_URL (log: $dev/simulator.log)"

  if [ -n "$local_exchange" ]; then
    rm -f "$dev/exchange-port"
    ./build/tools/exchange_simulator/exchange-simulator --user "$(setting KIOSK_PBX_AMI_USER)" \
      --secret-file "$dev/exchange-secret" --port-file "$dev/exchange-port" >"$dev/exchange.log" 2>&1 &
    exchange=$!
    pids+=("$exchange")
    for _ in $(seq 1 50); do
      [ -s "$dev/exchange-port" ] && break
      kill -0 "$exchange" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$dev/exchange-port" ]; then
      export GATE_KIOSK_EXCHANGE_HOST=127.0.0.1
      echo "run: exchange simulator at 127.0.0.1:$(cat "$dev/exchange-port") (calls: $dev/exchange.log)"
    else
      echo "run: the exchange simulator did not start (is port 5038 taken?); the arm stays unconfigured" >&2
      cat "$dev/exchange.log" >&2
    fi
  fi
fi

# Without a default printer, "Print" goes to a private cupsd with a cups-pdf queue: its
# configuration, spool and socket in a folder under /tmp, the PDFs in build/receipts.
if ! lpstat -d 2>/dev/null | grep -q 'system default destination:'; then
  receipts=$PWD/build/receipts
  if [ "$(id -u)" != 0 ]; then
    echo "run: no default printer, and cups-pdf prints only under a cupsd run as root: Print will fail" \
      "(make a queue the default with lpadmin -d QUEUE)" >&2
  else
    cups=$(mktemp -d /tmp/kiosk-run-cups-XXXXXX)
    chmod 755 "$cups"
    cleanup+=("$cups")
    queue=kiosk-run-$$
    mkdir -p "$cups"/{etc,spool/tmp,cache,state,log} "$receipts"
    cat >"$cups/etc/cupsd.conf" <<CONF
LogLevel info
Listen $cups/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$cups/etc/cups-files.conf" <<CONF
ServerRoot $cups/etc
RequestRoot $cups/spool
TempDir $cups/spool/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
Printcap $cups/printcap
ServerKeychain $cups/ssl
CONF
    # cups-pdf reads the settings of a queue whose device is cups-pdf:/NAME from here.
    printf 'Out %s\nAnonDirName %s\nSpool %s/pdf-spool\nLog %s/log\nLabel 2\n' \
      "$receipts" "$receipts" "$cups" "$cups" >"/etc/cups/cups-pdf-$queue.conf"
    cleanup+=("/etc/cups/cups-pdf-$queue.conf")
    /usr/sbin/cupsd -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
    pids+=("$!")
    export CUPS_SERVER=$cups/cups.sock
    unset LPDEST PRINTER
    for _ in $(seq 1 100); do
      [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
      sleep 0.1
    done
    # lpadmin's notice that printer drivers are deprecated goes to the log, not the console.
    if lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
      >>"$cups/log/lpadmin.out" 2>&1 && lpadmin -d "$queue" >>"$cups/log/lpadmin.out" 2>&1; then
      echo "run: no default printer; Print goes to the private CUPS queue $queue (CUPS_SERVER=$CUPS_SERVER)," \
        "its PDFs land in build/receipts"
    else
      echo "run: the private CUPS queue could not be set up: Print will fail" >&2
      cat "$cups/log/lpadmin.out" "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null | tail -20 >&2
    fi
  fi
fi

# Qt wants a private runtime folder; a root shell under Xvfb often has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$PWD/build/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

# The kiosk's log goes to this console and to build/kiosk.log.
echo "run: kiosk log: build/kiosk.log; stop with Ctrl+C"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  ./build/src/gate-kiosk 2>&1 | tee build/kiosk.log
else
  screen=${KIOSK_SCREEN:-1280x720}
  echo "run: no display; starting the kiosk under Xvfb ($screen)"
  # The display's key is kept in build/Xauthority, so other tools may look at it.
  xvfb-run -a -f "$PWD/build/Xauthority" -s "-screen 0 ${screen}x24" \
    bash -c 'echo "run: the kiosk is on display $DISPLAY (XAUTHORITY=$XAUTHORITY)"
             exec ./build/src/gate-kiosk' 2>&1 | tee build/kiosk.log
fi
