#!/usr/bin/env bash
# Configures and builds into ./build; the program's folder is ./build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
