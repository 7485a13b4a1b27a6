#!/usr/bin/env bash
# Builds what a release ships into dist/:
#   Kestrel-<version>-x64.msi, Kestrel-<version>-x86.msi   Windows Installer packages of Kestrel
#   Kestrel-Marlin-<version>-windows.zip                  both components for both platforms,
#                                                         examples, docs, register scripts
# The version comes from the VERSION file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
version=$(cat VERSION)
jobs=$(nproc)

for preset in windows-x64 windows-x86; do
    echo "=== ${preset} ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

rm -rf dist
mkdir -p dist
cp "build/windows-x64/packaging/Kestrel-${version}-x64.msi" \
    "build/windows-x86/packaging/Kestrel-${version}-x86.msi" dist/

# The archive's tree: one folder per platform, then what a user reads and runs first.
stage=build/release
rm -rf "$stage"
mkdir -p "$stage/docs" "$stage/examples"
for platform in x64 x86; do
    cp -r "build/windows-${platform}/packaging/release" "$stage/${platform}"
done
cp examples/*.vbs examples/*.js examples/*.cpp "$stage/examples/"
cp docs/*.md docs/*.png "$stage/docs/"
cp LICENSE "$stage/LICENSE"
# Windows command scripts need CR LF line ends.
for script in packaging/release/*.cmd; do
    sed 's/\r*$/\r/' "$script" >"$stage/${script##*/}"
done
archive="$PWD/dist/Kestrel-Marlin-${version}-windows.zip"
(cd "$stage" && zip -q -r -X "$archive" .)

echo
echo "=== dist/ ==="
ls -l dist
