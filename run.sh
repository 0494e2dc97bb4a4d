#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in instrument manager
# (unless one runs already) and the launcher with every built program listed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
bin="$PWD/build/ci/bin"

# The launcher's list, colctl.ini and colmgr.ini, where none was written by hand.
./scripts/write-settings.sh "$bin"

# One manager per Windows directory: a second one says so and ends at once.
"$bin/colmgr32" 2>/dev/null &
manager=$!
sleep 0.5
if kill -0 "$manager" 2>/dev/null; then
    echo "Started the stand-in instrument manager (colmgr32, pid $manager); stop it with: kill $manager"
else
    echo "The stand-in instrument manager is already running."
fi

# The launcher reads its list from the current folder.
cd "$bin"
exec ./borage
