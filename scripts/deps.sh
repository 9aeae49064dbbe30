#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need,
# and only those that are missing. An argument adds an optional set:
#   sanitize  the sanitizer run (scripts/sanitize.sh)
#   fuzz      the fuzz targets, built with clang and libFuzzer (scripts/fuzz.sh)
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev libqcustomplot-dev
  qt6-image-formats-plugins qt6-qpa-plugins fonts-dejavu-core
  # The Chinese characters of the file dialogs' filters ("文件"): DejaVu stays the UI font,
  # fontconfig falls back to this one for what DejaVu lacks.
  fonts-wqy-microhei
  libgtest-dev libbenchmark-dev
  python3 python3-pyvisa-py sqlite3
)

for set in "$@"; do
  case "$set" in
    sanitize) PACKAGES+=(libasan8 libubsan1) ;;
    fuzz) PACKAGES+=(clang libclang-rt-dev) ;;
    *) echo "deps.sh: unknown set '$set'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
