#!/bin/sh
# regsvr32 registers Kestrel, regsvr32 /u removes all of it, and registering again restores it.
# Usage: registration-roundtrip.sh <RegistrationCheck.exe> <Windows path of Kestrel.dll>
set -e
check=$1
dll=$2
run=${KM_WINE_RUN:?}
"$run" regsvr32 /s "$dll"
"$run" "$check" registered
"$run" regsvr32 /s /u "$dll"
"$run" "$check" unregistered
"$run" regsvr32 /s "$dll"
"$run" "$check" registered
