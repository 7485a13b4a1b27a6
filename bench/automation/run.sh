#!/bin/sh
# The automation benchmark: builds Kestrel.dll and the native client (windows-x64 preset),
# registers the DLL in the build tree's own Wine prefix, runs the native client and the same
# calls from VBScript, and prints one Markdown section for docs/performance.md.
# Run from the repository root: bash bench/automation/run.sh
set -eu

build=build/windows-x64
wine_run="$build/wine-run.sh"
here=$(cd "$(dirname "$0")" && pwd)

{
    [ -f "$build/CMakeCache.txt" ] || cmake --preset windows-x64
    cmake --build "$build" --target Kestrel AutomationBench -j2
    "$wine_run" --init
    "$wine_run" regsvr32 /s "Z:$(pwd)/$build/kestrel/automation/Kestrel.dll"
} >&2

native=$("$wine_run" "$(pwd)/$build/bench/automation/AutomationBench.exe" | tr -d '\r')
script=$("$wine_run" cscript //nologo "Z:$here/ScriptBench.vbs" | tr -d '\r')

cat <<MARKDOWN
## Automation: late-bound calls beside the platform's own objects

Kestrel's objects called through \`IDispatch\` under Wine, beside the same kind of call on the
platform's \`Scripting.Dictionary\` (its \`Item\`), in one process and one run. Each figure is
the fastest of interleaved rounds, so that load on the shared machine slows a round, not the
comparison. Goals: \`ToSql\` on a small condition at most 1.0 times a dictionary \`Item\`,
\`Field\` on a table (a new object each call) at most 1.5 times, \`GetIDsOfNames\` no slower
than the dictionary's. The early-bound rows call the same methods through their vtables: what
is left between them and the late-bound rows is the cost of the dispatch itself.

From a native client (dispatch identifiers looked up once; GetIDsOfNames rows relative to the
dictionary's GetIDsOfNames):

$native

From VBScript (cscript), microseconds per call net of an empty loop:

| Call | µs per call | ratio |
|---|---:|---:|
$script
MARKDOWN
