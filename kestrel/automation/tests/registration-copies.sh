#!/bin/sh
# Two copies of Kestrel.dll in two folders: unregistering one leaves the other's registration
# whole, unregistering the registered one removes it, and a registration that fails part of
# the way takes back what it wrote, on a clean machine and over another copy's registration.
# The build's own DLL is registered again at the end, as the other tests expect.
# Usage: registration-copies.sh <RegistrationCheck.exe> <Kestrel.dll> <work folder>
set -eu
check=$1
built=$2
work=$3
run=${KM_WINE_RUN:?}
windows() { echo "Z:$1" | tr / '\\'; }

rm -rf "$work"
mkdir -p "$work/a" "$work/b"
cp "$built" "$work/a/Kestrel.dll"
cp "$built" "$work/b/Kestrel.dll"
a=$(windows "$work/a/Kestrel.dll")
b=$(windows "$work/b/Kestrel.dll")
built_windows=$(windows "$built")

step() { echo "== $*"; }
step "a registered; b unregistered: a's registration stays"
"$run" regsvr32 /s "$a"
"$run" "$check" registered "$a"
"$run" regsvr32 /s /u "$b"
"$run" "$check" registered "$a"
step "b fails to register over a: a's registration is as it was"
"$run" "$check" failed-registration "$b" "$a"
step "a unregistered: all of it is gone"
"$run" regsvr32 /s /u "$a"
"$run" "$check" unregistered
step "a fails to register on a clean machine: nothing is left"
"$run" "$check" failed-registration "$a"
step "the build's DLL registered again"
"$run" regsvr32 /s "$built_windows"
"$run" "$check" registered "$built_windows"
rm -rf "$work"
