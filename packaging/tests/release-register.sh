#!/bin/sh
# The release archive's register.cmd and unregister.cmd under Wine, run with cmd as a user
# would after unpacking: the files are copied into Program Files and that copy, not the
# unpacked one, is registered; unregistering removes the registration and the copies. The
# build's own DLL is registered again at the end, as the other tests expect.
# Usage: release-register.sh RegistrationCheck.exe Kestrel.dll KestrelTypes.tlb SCRIPTS_DIR
#                            PLATFORM WORK_DIR
set -eu
check=$1
dll=$2
types=$3
scripts=$4
platform=$5
work=$6
run=${KM_WINE_RUN:?}
windows() { echo "Z:$1" | tr / '\\'; }

# The archive's tree for this build's platform, the scripts with CR LF as shipped.
rm -rf "$work"
mkdir -p "$work/$platform"
cp "$dll" "$types" "$work/$platform/"
for script in register.cmd unregister.cmd; do
    sed 's/\r*$/\r/' "$scripts/$script" >"$work/$script"
done

installed='C:\Program Files\Kestrel Archive'
folder=$("$run" winepath -u "$installed" | tr -d '\r')

run_script() {
    echo "== $1"
    status=0
    output=$("$run" cmd /c "$(windows "$work/$1")") || status=$?
    printf '%s\n' "$output" | tr -d '\r'
    [ "$status" -eq 0 ] || { echo "FAILED: $1 exited $status"; exit 1; }
}

run_script register.cmd
"$run" "$check" registered "$installed\\Kestrel.dll"
[ -f "$folder/Kestrel.dll" ] && [ -f "$folder/KestrelTypes.tlb" ] ||
    { echo "FAILED: the files are not in $installed"; exit 1; }

run_script unregister.cmd
"$run" "$check" unregistered
[ ! -e "$folder" ] || { echo "FAILED: $installed is left behind"; exit 1; }

"$run" regsvr32 /s "$(windows "$dll")"
rm -rf "$work"
