#!/usr/bin/env bash
# Cross-builds the program and its unit tests for 64-bit ARM (the boxes' CPU) with Debian's
# aarch64-linux-gnu toolchain and the arm64 builds of the libraries, then runs the tests under
# qemu-user (preset arm64, build dir build/arm64).
#
#   scripts/cross-arm64.sh [--no-install] [--no-test]
#
# Installs what it needs first (as root, or through sudo): the cross compiler, qemu-user-static
# and the arm64 libraries beside the amd64 ones (dpkg multiarch). JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
install=1 test=1
for arg in "$@"; do
  case "$arg" in
    --no-install) install=0 ;;
    --no-test) test=0 ;;
    *) echo "usage: $0 [--no-install] [--no-test]" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-$(nproc)}

# libmpv-dev:arm64 cannot stand beside libmpv-dev:amd64 (two of the packages it pulls in,
# libcdio-dev and libspirv-cross-c-shared-dev, exist for one architecture at a time), so the arm64
# build takes the player library alone (libmpv2:arm64) with the amd64 package's headers, which
# are the same for every architecture; the toolchain file writes the pkg-config file for it.
# libjack0 is the JACK library the amd64 side already has: libmpv2's default choice (JACK 2)
# would replace it.
packages=(
  crossbuild-essential-arm64 qemu-user-static pkg-config
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64
  libfontconfig-dev:arm64 libcpp-httplib-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  libmpv2:arm64 libjack0:arm64 libmpv-dev
  nlohmann-json3-dev
  # Mesa's software GL for arm64: the GPU renderer's test runs under qemu too.
  libgl1-mesa-dri:arm64 libegl1:arm64 libegl-mesa0:arm64 libgles2:arm64
)

if [ "$install" = 1 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      $sudo_cmd dpkg --add-architecture arm64
    fi
    $sudo_cmd apt-get update -qq
    # Multiarch packages of both architectures must be of one version: the amd64 ones are
    # brought up to the version the arm64 ones have, never removed.
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j"$jobs"
if [ "$test" = 1 ]; then
  ctest --preset arm64 -j"$jobs"
fi
