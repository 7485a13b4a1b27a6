#!/bin/sh
# Runs a VBScript or JScript suite through cscript under Wine. cscript exits 0 even after an
# unhandled script error, so the suite's own summary line decides: it must report 0 failed.
# Usage: run-script.sh <script>
output=$("${KM_WINE_RUN:?}" cscript //nologo "Z:$1" 2>&1 | tr -d '\r')
printf '%s\n' "$output"
printf '%s\n' "$output" | grep -Eq '^[0-9]+ passed, 0 failed$'
