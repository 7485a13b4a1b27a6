#!/bin/sh
# Reads Marlin.dll's export and import tables with objdump (as a file, for either bitness,
# without running it) and checks them against what an installer host and a bare Windows
# system expect: exactly the eleven plug-in exports, undecorated, and system DLLs only.
# usage: check-dll-tables.sh OBJDUMP MARLIN_DLL
set -eu
objdump=$1
dll=$2

tables=$("$objdump" -p "$dll")
exports=$(printf '%s\n' "$tables" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z' | sort)

expected_exports=$(printf '%s\n' GetCondition_0 GetCondition_1 GetCondition_2 GetCondition_3 \
    GetCondition_4 GetCondition_5 GetConditionAlias GetDllVersion GetExecutionAlias \
    SetExecution_0 SetExecution_1 | sort)
system_dlls="advapi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll"

failed=0
passed=0
check() {
    if [ "$1" = ok ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $2"
    fi
}

[ "$exports" = "$expected_exports" ] && r=ok || r=bad
check $r "exports are not exactly the plug-in's eleven names:
$exports"

printf '%s\n' "$exports" | grep -q '[@]\|^_' && r=bad || r=ok
check $r "an export name is decorated"

r=ok
for name in $imports; do
    case " $system_dlls " in
    *" $name "*) ;;
    *) r=bad; echo "unexpected import: $name" ;;
    esac
done
check $r "imports other than system DLLs"

printf '%s\n' "$imports" | grep -q '^rstrtmgr.dll$' && r=bad || r=ok
check $r "rstrtmgr.dll is linked instead of loaded at run time"

printf '%s\n' "$imports" | grep -q '^kernel32.dll$' && r=ok || r=bad
check $r "no import table found (is this a DLL?)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
