#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build, the program and the tests need
# and the machine lacks. Packages already installed are left alone.
set -euo pipefail

packages=(
  # compilers and build tools
  g++ clang cmake ninja-build ccache pkg-config
  libclang-rt-14-dev
  # the linker the build takes where present (cmake/settings.cmake)
  lld
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-5compat-dev qt6-qpa-plugins
  # platform libraries
  libfreetype-dev libxml2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-fonttools libxml2-utils poppler-utils
  python3-numpy python3-shapely
  libharfbuzz-bin
  afdko-bin ghostscript psautohint
  librsvg2-bin
  xvfb xauth
  # test fonts
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-liberation2 fonts-lmodern
  fonts-ebgaramond fonts-linuxlibertine fonts-sil-gentiumplus fonts-freefont-otf
  fonts-stix fonts-terminus-otb fonts-urw-base35 fonts-inter-variable
  fonts-arphic-uming
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything is installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
