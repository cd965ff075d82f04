#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-webengine-dev qt6-webengine-dev-tools
  libgl-dev libxkbcommon-dev
  libtiff-dev libjpeg62-turbo-dev libhpdf-dev libpugixml-dev libzip-dev zlib1g-dev
  libsodium-dev poppler-utils
  libcanberra-dev sound-theme-freedesktop  # the message boxes' sounds
  libsane-dev libsane1 sane-utils  # the scanner source (headers; libsane and its test backend)
  cups cups-client cups-bsd printer-driver-cups-pdf  # the print test's private CUPS queue
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-apps xdotool
  povray python3-pil fonts-droid-fallback
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm  # sanitizer build, libFuzzer, readable sanitizer reports
  python3  # the include layering check
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
