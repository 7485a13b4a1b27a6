#!/usr/bin/env bash
# Installs, from Debian's archive and by package name, whatever this project needs that the
# machine lacks, then prepares the 32-bit Wine in build/wine32 (scripts/setup-wine32.sh).
# Installs nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    # native build, tests and benchmarks (googletest: the sources, also built for Windows)
    g++ cmake make googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
    # the round trip of compiled statements through an embedded engine
    libsqlite3-dev
    # Windows build: cross compilers, widl, and the platform IDL files widl reads
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools libwine-dev
    # Windows test bench: Wine, and a virtual display for the real message boxes
    wine wine64 xvfb xauth xdotool x11-apps imagemagick
    # benchmarks: instruction counts and plots
    valgrind gnuplot-nox
    # fuzzing: clang with the libFuzzer and sanitizer runtimes
    clang libclang-rt-14-dev
    # Windows Installer packages built and read on Linux, and the release archive
    wixl msitools zip
    # the 32-bit Marlin.dll executed under a CPU emulator (run with /usr/bin/python3)
    python3-unicorn python3-pefile
)
# The JavaScript peers of the benchmarks install with npm; any Node.js already here will do.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/setup-wine32.sh
