#!/bin/sh
# Runs one example script through cscript under Wine and checks that every statement it
# prints was printed: cscript stops silently at a script error, so a short output is the sign.
# Usage: run-example.sh <script>
output=$("${KM_WINE_RUN:?}" cscript //nologo "Z:$1" 2>&1 | tr -d '\r')
printf '%s\n' "$output"
expected=$(grep -c 'WScript.Echo' "$1")
printed=$(printf '%s\n' "$output" | grep -c .)
[ "$printed" -eq "$expected" ] || { echo "printed $printed lines, expected $expected" >&2; exit 1; }
