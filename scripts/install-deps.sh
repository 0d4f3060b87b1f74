#!/usr/bin/env bash
# Installs everything the build, the tests and the asset generators need, from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-noto-core fonts-droid-fallback fonts-dejavu-core
  nlohmann-json3-dev libmpv-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  python3 python3-pil ffmpeg
  # GL for the GPU renderer's test: Mesa's software drivers, through EGL without a display or
  # under a virtual X display.
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 libglx-mesa0 xvfb
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
