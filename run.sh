#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in instrument manager
# (unless one runs already) and the launcher with every built program listed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
bin="$PWD/build/ci/bin"

if [ -x "$bin/colmgr32" ]; then
    if ! pgrep -u "$(id -u)" -x colmgr32 >/dev/null; then
        "$bin/colmgr32" &
        echo "Started the stand-in instrument manager (colmgr32, pid $!)."
    fi
fi

if [ -x "$bin/borage" ]; then
    # The launcher reads its list from the current folder.
    cd "$bin"
    exec ./borage
fi
echo "Built into $bin:"
ls "$bin"
