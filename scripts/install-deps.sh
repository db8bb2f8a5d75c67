#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root; tells
# what to install otherwise. Usage: install-deps.sh [build|test]
set -euo pipefail
what=${1:-build}
build_pkgs=(cmake g++ make pkg-config zlib1g-dev libbz2-dev libarchive-dev libgif-dev libtiff-dev libsdl2-dev
  liblhasa-dev liblzma-dev libzstd-dev libpng-dev libjpeg-dev libwebp-dev nettle-dev libre2-dev)
test_pkgs=(libgtest-dev libgmock-dev tmux python3 imagemagick ghostscript libtiff-tools zip unzip arj lhasa
  nomarch arc unar netpbm python3-dbf python3-dbfread python3-pyte python3-pil ncurses-term
  p7zip-full zstd cpio xz-utils bzip2 ncompress libarchive-tools libjpeg-turbo-progs webp mount)
pkgs=("${build_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
