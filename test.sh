#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test:
# once in the optimised build (ci), once in a Debug build under the address
# and undefined-behaviour sanitizers (asan). Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
status=0
for preset in ci asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" "$@" || status=1
done
exit "$status"
