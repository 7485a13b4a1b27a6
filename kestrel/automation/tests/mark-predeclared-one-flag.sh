#!/bin/sh
# The marked Kestrel.tlb differs from widl's by one byte, the one that gains the predeclared-
# instance flag (0x08) on top of what was there. Runs for both targets, without Wine.
# Usage: mark-predeclared-one-flag.sh <Kestrel.tlb from widl> <marked Kestrel.tlb>
if [ "$(wc -c <"$1")" -ne "$(wc -c <"$2")" ]; then
    echo "FAILED: the marked library's size differs from widl's"
    exit 1
fi
differences=$(cmp -l "$1" "$2")
status=$?
if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$differences" | wc -l)" -ne 1 ]; then
    echo "FAILED: expected exactly one differing byte, got:"
    printf '%s\n' "$differences"
    exit 1
fi
# cmp -l prints the position and both bytes in octal.
read -r position before after <<EOF
$differences
EOF
before=$((0$before))
after=$((0$after))
if [ "$after" -ne $((before | 8)) ] || [ "$before" -eq "$after" ]; then
    echo "FAILED: byte $position went from $before to $after, not just gaining 0x08"
    exit 1
fi
echo "byte $position: $before -> $after"
