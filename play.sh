#!/usr/bin/env bash
# Set up, build and play Crownhex in a window.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Crownhex needs a graphical display to open its window, and none is available" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run it from a desktop session." >&2
  exit 1
fi
exec ./build/crownhex --res build/res "$@"
