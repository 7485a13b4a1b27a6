#!/bin/sh
# MarkPredeclared refuses what it cannot mark safely: it exits 1, names the fault, and writes
# no output, so the build stops instead of embedding a library without (or with a misplaced)
# predeclared instance.
# Usage: mark-predeclared-refusals.sh <MarkPredeclared> <Kestrel.tlb from widl> <KestrelTypes.tlb>
tool=$1
kestrel=$2
types=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

: >"$work/empty.tlb"
printf 'SLTG and then some more bytes than a header holds, so only the signature is wrong......' \
    >"$work/other-layout.tlb"
head -c 300 "$kestrel" >"$work/cut-in-directory.tlb"
head -c 5000 "$kestrel" >"$work/cut-in-segments.tlb"

refuse() { # <input> <coclass> <expected message>
    rm -f "$work/out.tlb"
    message=$("$tool" "$1" "$work/out.tlb" "$2" 2>&1)
    status=$?
    if [ "$status" -ne 1 ] || ! printf '%s' "$message" | grep -qF "$3" || [ -e "$work/out.tlb" ]
    then
        echo "FAILED: $1 $2: status $status, message: $message"
        failed=$((failed + 1))
    fi
}

refuse "$work/empty.tlb" Singletons 'no "MSFT" signature'
refuse "$work/other-layout.tlb" Singletons 'no "MSFT" signature'
refuse "$work/cut-in-directory.tlb" Singletons 'ends inside the segment directory'
refuse "$work/cut-in-segments.tlb" Singletons 'segment lies outside the file'
refuse "$types" Singletons 'exactly one type info named "Singletons", found 0'
refuse "$kestrel" _Singletons '"_Singletons" is not a coclass (type kind 4)'
refuse "$types" SqlJoinTypes '"SqlJoinTypes" is not a coclass (type kind 0)'
refuse "$work/missing.tlb" Singletons 'cannot be read'

echo "$failed failed"
[ "$failed" -eq 0 ]
