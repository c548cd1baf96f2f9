#!/usr/bin/env bash
# Installs, with apt, whatever the build, the tests and the program need and the machine lacks.
set -euo pipefail
packages=(
  build-essential cmake clang libclang-rt-14-dev
  qt6-base-dev qt6-5compat-dev qt6-qpa-plugins
  libbenchmark-dev libminiupnpc-dev libnatpmp-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
  echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
