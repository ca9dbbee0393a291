#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (clang and its runtime for
# the sanitizer and fuzz builds, llvm for the symbolizer that names the lines in their reports).
# Idempotent: refreshes the package lists at most once, installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libbullet-dev librecast-dev nlohmann-json3-dev
  libglm-dev libcurl4-openssl-dev libstb-dev libpng-dev libjpeg62-turbo-dev libepoxy-dev libegl-dev libgl1-mesa-dri
  fonts-dejavu-core fonts-droid-fallback libfontconfig-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev llvm clang-format
  desktop-file-utils appstream xdg-utils
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
