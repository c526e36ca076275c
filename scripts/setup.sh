#!/usr/bin/env bash
# Installs what the kiosk needs to build, run and test, when it is missing:
# Debian packages (as root, or through sudo) and the Poppins font from the npm registry.
# cage, xwayland and qt6-wayland are a gate PC's session (packaging/), which a test starts.
# With --fuzz also clang and its libFuzzer runtime, for scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  qt6-base-dev qt6-declarative-dev qcoro-qt6-dev qt6-httpserver-dev qt6-pdf-dev qt6-positioning-dev
  qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-pdf qml6-module-qt-labs-animation qml6-module-qttest
  fonts-material-design-icons-iconfont fonts-noto-core
  cups-daemon cups-client printer-driver-cups-pdf
  cage xwayland qt6-wayland iproute2
  cmake g++ ninja-build pkg-config libsodium-dev openssl xauth xvfb npm
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # npm may come from elsewhere (a Node.js install): only the command matters.
    if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Poppins (SIL Open Font License), compiled into the kiosk's resources.
FONT_DIR=assets/fonts/poppins
POPPINS_VERSION=0.4.1
if [ ! -f "$FONT_DIR/Poppins_400Regular.ttf" ]; then
  echo "setup: fetching the Poppins font"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "@expo-google-fonts/poppins@$POPPINS_VERSION" >/dev/null)
  tar -xzf "$tmp"/expo-google-fonts-poppins-*.tgz -C "$tmp"
  mkdir -p "$FONT_DIR"
  for w in 400Regular 500Medium 600SemiBold 700Bold; do
    cp "$tmp/package/$w/Poppins_$w.ttf" "$FONT_DIR/"
  done
  cp "$tmp/package/LICENSE_FONT" "$FONT_DIR/OFL.txt"
fi
