#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the portable cores natively and
# under the sanitizers, and the Windows DLLs (64-bit run under Wine, 32-bit inspected, and the
# 32-bit Marlin.dll run on an emulated x86 CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
trap 'build/windows-x64/wine-run.sh --stop 2>/dev/null || true' EXIT
for preset in native native-asan windows-x64 windows-x86; do
    echo "=== ${preset} ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# Both cores under libFuzzer: the seeds and regressions replayed, then a fixed number of
# executions per target (seconds in all; scripts/fuzz.sh runs the long campaigns).
echo "=== fuzz (bounded) ==="
scripts/fuzz.sh --bounded
