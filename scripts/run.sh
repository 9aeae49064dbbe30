#!/usr/bin/env bash
# Installs what is missing, builds, registers the KXDevice control and starts DOVControl.
# On a bench with no VISA resource file and no system VISA library, the simulated load is
# started for this run and declared as DOV0::1::INSTR in a resource file of this run only.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BIN=build/bin
if [ -f "$BIN/KXDevice.ocx" ]; then
  "$BIN/kxregsvr" "$BIN/KXDevice.ocx"
fi
if [ ! -x "$BIN/DOVControl" ]; then
  echo "DOVControl is not part of this build yet; the simulated load can be started with: $BIN/dovsim --help"
  exit 0
fi

conf="${KX_VISA_CONF:-${XDG_CONFIG_HOME:-$HOME/.config}/kx/visa.conf}"
visa_library() {
  [ -n "${KX_VISA_LIBRARY:-}" ] && return 0
  ldconfig -p 2>/dev/null | grep -Eq '^\s*libvisa\.so(\.7|\.0)? ' && return 0
  [ -e /usr/local/vxipnp/linux/lib64/libvisa.so ] || [ -e /usr/local/vxipnp/linux/lib/libvisa.so ]
}
if [ -e "$conf" ] || visa_library; then
  exec "$BIN/DOVControl" "$@"
fi

run_dir="$(mktemp -d)"
coproc SIM { exec "$BIN/dovsim" --tcp; }
sim_pid=$SIM_PID
cleanup() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
line=""
read -r -t 10 line <&"${SIM[0]}" || true
port="${line##*:}"
if [[ "$line" != TCP\ * || ! "$port" =~ ^[0-9]+$ ]]; then
  echo "The simulated load did not start; DOVControl runs without it." >&2
  cleanup
  trap - EXIT
  exec "$BIN/DOVControl" "$@"
fi
echo "DOV0::1::INSTR TCPIP0::127.0.0.1::$port::SOCKET" >"$run_dir/visa.conf"
echo "No VISA resource file ($conf) and no VISA library: for this run the simulated load answers as DOV0::1::INSTR (Auto Connect finds it)."
status=0
KX_VISA_CONF="$run_dir/visa.conf" "$BIN/DOVControl" "$@" || status=$?
exit "$status"
