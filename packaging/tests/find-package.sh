#!/bin/sh
# Installs the C++ package of a native build into a fresh prefix, then builds and runs a
# separate consumer project that finds it with find_package(Kestrel 4.0 CONFIG REQUIRED).
# A request for the next major version, or for the 3.x interface, must be refused. The manual's
# C++ examples are built against the same installed package.
# The consumer is compiled with the build's own flags (CXX_FLAGS, LINKER_FLAGS), so that a
# sanitizer build links its instrumented library.
# Usage: find-package.sh BUILD_DIR WORK_DIR [CXX_FLAGS [LINKER_FLAGS]]
set -eu
build=$1
work=$2
cxx_flags=${3:-}
linker_flags=${4:-}
consumer=$(cd "$(dirname "$0")/consumer" && pwd)
rm -rf "$work"
mkdir -p "$work"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for file in include/kestrel/KestrelCore.h lib/libkestrel_core.a \
    lib/cmake/Kestrel/KestrelConfig.cmake lib/cmake/Kestrel/KestrelConfigVersion.cmake; do
    [ -f "$work/prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done

cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >"$work/configure.log"
cmake --build "$work/consumer" >"$work/build.log"
output=$("$work/consumer/consumer")
expected="SELECT * FROM Orders o WHERE o.Id = 5"
[ "$output" = "$expected" ] || { echo "consumer printed '$output', expected '$expected'"; exit 1; }

major=$(sed -n 's/^set(PACKAGE_VERSION "\([0-9]*\)\..*/\1/p' \
    "$work/prefix/lib/cmake/Kestrel/KestrelConfigVersion.cmake")
for other in $((major - 1)) $((major + 1)); do
    if cmake -S "$consumer" -B "$work/other-$other" -DCMAKE_PREFIX_PATH="$work/prefix" \
        -DKESTREL_REQUESTED_VERSION="$other.0" >"$work/other-$other.log" 2>&1; then
        echo "find_package(Kestrel $other.0) accepted the installed package $major"
        exit 1
    fi
done
# Only the public headers are installed: the library's own classes are not.
[ ! -e "$work/prefix/include/kestrel/render/SqlWriter.h" ] || { echo "private header installed"; exit 1; }

# The manual's C++ examples, built against the installed package.
root=$(cd "$(dirname "$0")/../.." && pwd)
KESTREL_CXXFLAGS="$cxx_flags $linker_flags" \
    /usr/bin/python3 "$(dirname "$0")/doc_examples.py" cpp "$work/prefix" "$root/docs/kestrel.md"
echo "find_package(Kestrel): installed, found, built and run: $output"
