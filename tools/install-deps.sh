#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: asks apt only for what is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5svg5-dev libqt5x11extras5-dev
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
  libogg-dev libsdl2-dev libdvdread-dev libdvdnav-dev libbluray-dev libass-dev libuchardet-dev
  libgl1-mesa-dri libglu1-mesa-dev libxcb1-dev libxcb-xfixes0-dev
  ffmpeg python3 python3-mutagen libxml2-utils xvfb xauth fonts-wine fonts-dejavu-core
  dvdauthor genisoimage libcdio-dev libcdio-paranoia-dev libbluray-bin libcdio-utils
  flac vorbis-tools oggz-tools desktop-file-utils appstream
  x11-utils x11-xserver-utils xcompmgr openbox
  clang libclang-rt-14-dev lld clang-format
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
