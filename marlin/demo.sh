#!/usr/bin/env bash
# Shows Marlin working under Wine: the host lists the plug-in's conditions and actions, then
# evaluates them the way an installer host would.
# usage: marlin/demo.sh [BUILD_DIR]   (default build/windows-x64, configured and built here)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows-x64}
if [ ! -x "$build/marlin/marlin-host.exe" ]; then
    cmake --preset windows-x64 -B "$build" >/dev/null
    cmake --build "$build" -j "$(nproc)" --target marlin_host >/dev/null
fi
run="$build/wine-run.sh"
trap '"$run" --stop 2>/dev/null || true' EXIT
"$run" --init

host() {
    local shown=() word
    for word in "$@"; do
        [[ $word == *" "* || $word == *"<"* ]] && word="\"$word\""
        shown+=("$word")
    done
    echo "\$ marlin-host ${shown[*]}"
    "$run" "$build/marlin/marlin-host.exe" "$@" | tr -d '\r'
}

empty="$build/marlin/demo-empty-folder"
mkdir -p "$empty"
empty_windows=$(echo "Z:$(realpath "$empty")" | tr / '\\')

host list
host condition "Is Silent"
host condition "Is Silent" /silent
host condition "Is Silent or Hidden" /HIDE
host condition "Is Administrator"
host --standard-user condition "Is Administrator"
host --filtered-admin condition "Is Admin Account"
host condition "Files in Use" "$empty_windows"
host action "Close Applications" "$empty_windows"
host action "Display MessageBox" "Installing<P>Example" exclamation /silent
