#!/usr/bin/env bash
# Prepares the bench of the 32-bit Windows builds in build/wine32: Debian's i386 Wine, of the
# host's Wine version, and the qemu user-mode emulator that runs it (the kernel here runs no 32-bit
# code, and Debian 12's own qemu is too old for Wine, so it comes from the same archive's
# backports). apt fetches the packages with a configuration of its own, kept in the folder, and
# dpkg-deb unpacks them there: the host's dpkg database and architecture list stay as they are,
# and no binfmt handler is registered, since the loader calls the emulator by name.
# Quick when the folder is already prepared for the same versions; run by scripts/setup.sh.
#
#   scripts/setup-wine32.sh [FOLDER]      (default build/wine32)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build/wine32}")
apt_dir=$folder/apt
root=$folder/root
stamp=$folder/prepared

# The emulated loader talks to the host's 64-bit wineserver: both must be of one version.
wine_version=$(dpkg-query -W -f='${Version}' wine64)
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
recipe="wine32:i386=${wine_version} qemu-user/${suite}-backports"

fetch() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" \
        "$apt_dir/preferences.d"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg s
    {
        for s in "$suite" "$suite-updates" "$suite-backports"; do
            echo "deb [signed-by=$keyring] http://deb.debian.org/debian $s main"
        done
        echo "deb [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main"
    } >"$apt_dir/sources.list"
    # An empty status file: apt takes nothing as installed and fetches the whole i386 tree.
    : >"$apt_dir/status"
    cat >"$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir";
Dir::Cache::Archives "$apt_dir/archives";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Preferences "$apt_dir/preferences";
Dir::Etc::PreferencesParts "$apt_dir/preferences.d";
APT::Architectures { "$(dpkg --print-architecture)"; "i386"; };
APT::Install-Recommends "false";
EOF
    export APT_CONFIG=$apt_dir/apt.conf
    apt-get update -qq
    apt-get install -y -qq --download-only -o APT::Architecture=i386 "wine32:i386=${wine_version}"
    apt-get install -y -qq --download-only "qemu-user/${suite}-backports"
}

unpack() {
    mkdir -p "$root"
    local package
    for package in "$apt_dir"/archives/*.deb; do
        case ${package##*/} in
        # Of the emulators, only the one for 32-bit x86.
        qemu-user_*) dpkg-deb --fsys-tarfile "$package" | tar -x -C "$root" ./usr/bin/qemu-i386 ;;
        *) dpkg-deb -x "$package" "$root" ;;
        esac
    done
    # Wine starts its processes by executing "wine" beside its loader: that name goes to the
    # script that runs the loader on the emulator.
    mv "$root/usr/lib/wine/wine" "$root/usr/lib/wine/wine.elf"
}

if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$recipe" ]; then
    echo "Preparing the 32-bit Wine in ${folder}: ${recipe}"
    rm -rf "$apt_dir" "$root" "$stamp"
    fetch
    unpack
    rm -rf "$apt_dir/archives"
    echo "$recipe" >"$stamp"
fi
cmp -s scripts/wine32-loader.sh "$root/usr/lib/wine/wine" ||
    install -m 755 scripts/wine32-loader.sh "$root/usr/lib/wine/wine"
