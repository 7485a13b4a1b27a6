#!/bin/sh
# Debian's 32-bit Wine on a machine whose kernel runs no 32-bit code: scripts/setup-wine32.sh
# installs this script as usr/lib/wine/wine of the unpacked i386 tree, beside the real loader
# (renamed wine.elf), and runs it on the tree's qemu user-mode emulator. Wine starts every new
# 32-bit process by executing "wine" beside its loader, so each of them comes through here too.
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$here/../../..")

# The loader must not execute itself again: the kernel would refuse the i386 file.
export WINELOADERNOEXEC=1
# The host's own 64-bit server serves the emulated 32-bit programs; there is no other.
WINESERVER=$(command -v wineserver) || {
    echo "wine32: no wineserver on this machine (Debian package wine64)" >&2
    exit 127
}
export WINESERVER

# Debian's 32-bit user32.dll imports zlib1.dll, which Wine loads only from the prefix, and the
# very first process of a new prefix already needs it.
system32=${WINEPREFIX:-$HOME/.wine}/drive_c/windows/system32
if [ ! -f "$system32/zlib1.dll" ]; then
    mkdir -p "$system32" && cp "$root/usr/i686-w64-mingw32/lib/zlib1.dll" "$system32/" || exit 1
fi

# -L makes the emulated programs find the tree's ELF interpreter and files before the host's. The
# library path names the tree's folders by their host paths all the same: the dynamic loader drops
# a folder whose status it cannot read, and the emulator does not redirect that call (statx).
exec "$root/usr/bin/qemu-i386" -L "$root" \
    -E "LD_LIBRARY_PATH=$root/lib/i386-linux-gnu:$root/usr/lib/i386-linux-gnu" \
    "$here/wine.elf" "$@"
