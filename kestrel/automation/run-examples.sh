#!/bin/sh
# Registers the Kestrel.dll of a 64-bit Windows build in that build's private Wine prefix and
# runs every example script against it, printing the statements they build.
# Usage: kestrel/automation/run-examples.sh [build-dir]    (default: build/windows-x64)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
run="$build/wine-run.sh"
dll="$build/kestrel/automation/Kestrel.dll"
[ -x "$run" ] && [ -f "$dll" ] || { echo "build $build first (preset windows-x64)" >&2; exit 1; }

"$run" --init
trap '"$run" --stop >/dev/null 2>&1 || true' EXIT
"$run" regsvr32 /s "Z:$dll"
for script in "$root"/examples/*.vbs "$root"/examples/*.js; do
    [ -f "$script" ] || continue
    echo "--- ${script##*/}"
    "$run" cscript //nologo "Z:$script" | tr -d '\r'
done
