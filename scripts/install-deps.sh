#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Idempotent: installs only what is missing.
set -euo pipefail

# xvfb, openbox and x11-utils: the screen test's virtual screen, window
# manager and window readers. fonts-ipafont-gothic: the Japanese texts.
# libxcb1-dev: where the X server has a window, and the window manager
# requests of the screen test; libxcb-xtest0-dev: its clicks, which the window
# manager sees as a mouse's. socat: the README's way to the manager's test
# socket.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-image-formats-plugins
          qt6-qpa-plugins libgl-dev libxcb1-dev libxcb-xtest0-dev xvfb openbox x11-utils
          fonts-dejavu-extra fonts-ipafont-gothic socat)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
