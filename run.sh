#!/bin/sh
# Installs what is missing, builds, and starts Orvan from build/bin.
set -e
cd "$(dirname "$0")"
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ "$QT_QPA_PLATFORM" != "offscreen" ]; then
    echo "Orvan needs a graphical display (DISPLAY is not set)." >&2
    exit 1
fi
sh scripts/setup.sh
make build
cd "${BUILD:-build}/bin"
exec ./Orvan
