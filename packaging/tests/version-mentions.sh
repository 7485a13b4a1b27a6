#!/bin/sh
# The documents name the product version the VERSION file holds, and no other: every
# three-part version they mention (2.0.0, Kestrel-2.0.0-x64.msi) is that one.
# Usage: version-mentions.sh REPOSITORY_ROOT
set -eu
root=$1
version=$(cat "$root/VERSION")
# Three-part versions, not the four-part file version of the resource (2.0.0.0).
others=$(grep -noE '(^|[^0-9.])[0-9]+\.[0-9]+\.[0-9]+([^.0-9]|\.[^0-9]|$)' \
    "$root/README.md" "$root/docs/kestrel.md" \
    | grep -vF "$version" || true)
if [ -n "$others" ]; then
    echo "versions other than $version (from VERSION) in the documents:"
    echo "$others"
    exit 1
fi
echo "every version the documents name is $version"
