#!/usr/bin/env bash
# Installs what is missing, builds, registers the KXDevice control and starts DOVControl.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BIN=build/bin
if [ -f "$BIN/KXDevice.ocx" ]; then
  "$BIN/kxregsvr" "$BIN/KXDevice.ocx"
fi
if [ -x "$BIN/DOVControl" ]; then
  exec "$BIN/DOVControl" "$@"
fi
echo "DOVControl is not part of this build yet; the simulated load can be started with: $BIN/dovsim --help"
