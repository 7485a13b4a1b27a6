#!/usr/bin/env bash
# Sets up what is missing, builds both components and shows them working on real examples:
# Kestrel's C++ examples natively, Kestrel.dll registered and driven by VBScript and JScript
# under Wine, and Marlin.dll loaded by an installer host under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

echo "=== Building (native and windows-x64) ==="
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" >/dev/null
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j "$jobs" >/dev/null

echo
echo "=== Kestrel from C++ ==="
for example in build/native/examples/kestrel_example_*; do
    [ -x "$example" ] || continue
    echo "--- ${example##*/kestrel_example_}"
    "$example"
done

echo
echo "=== Kestrel.dll from VBScript and JScript (Wine) ==="
kestrel/automation/run-examples.sh build/windows-x64

echo
echo "=== Marlin.dll in an installer host (Wine) ==="
marlin/demo.sh build/windows-x64
