#!/bin/sh
# Runs each example program and checks that every line it prints is a valid T-SQL statement.
# Usage: examples-tsql.sh TSQL_CHECKER PROGRAM...
set -u
checker=$1
shift
status=0
for program in "$@"; do
    output=$("$program") || { echo "${program##*/} failed"; status=1; continue; }
    printf '%s\n' "$output" | /usr/bin/python3 "$checker" || { echo "in ${program##*/}"; status=1; }
done
exit $status
