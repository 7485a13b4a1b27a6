#!/usr/bin/env bash
# Sets up what is missing, builds the components and shows them working on real examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)"
for example in build/native/examples/kestrel_example_*; do
    [ -x "$example" ] || continue
    echo "--- ${example##*/kestrel_example_}"
    "$example"
done
