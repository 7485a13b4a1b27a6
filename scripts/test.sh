#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the portable cores natively and
# under the sanitizers, and the Windows DLLs of both bitnesses under Wine (the 32-bit ones under
# Debian's 32-bit Wine on the qemu user-mode emulator, the 32-bit Marlin.dll also on an emulated
# x86 CPU with stubbed imports).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
stop_wine() {
    local run
    for run in build/windows-x64/wine-run.sh build/windows-x86/wine-run.sh; do
        [ -x "$run" ] && "$run" --stop 2>/dev/null || true
    done
}
trap stop_wine EXIT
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
