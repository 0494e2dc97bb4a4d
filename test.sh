#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test
# once, in the optimised build (preset ci). With --sanitize it does the same in
# a Debug build under the address and undefined-behaviour sanitizers (preset
# asan) instead. Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
preset=ci
args=()
for arg in "$@"; do
    case "$arg" in
    --sanitize) preset=asan ;;
    *) args+=("$arg") ;;
    esac
done
./scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" "${args[@]}"
