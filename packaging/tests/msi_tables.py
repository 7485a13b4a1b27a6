#!/usr/bin/env python3
"""Reads the tables of Kestrel's x86 package for what installing it in a 32-bit prefix cannot
show: a 32-bit package into the 32-bit Program Files (of a 64-bit Windows), a 32-bit Kestrel.dll
of the product's version, and the same registry data as the x64 package except for the type
library's platform key and the 32-bit view's copy of the interfaces, which a 32-bit package
cannot write apart.

    msi_tables.py PACKAGE-x86.msi WORK_DIR [PACKAGE-x64.msi]

Without the x64 package (its build is missing) the registry comparison is skipped (exit 77).
"""

import os
import shutil
import struct
import subprocess
import sys

SKIPPED = 77
I386 = 0x14C


class Failure(Exception):
    pass


def table(msi, name):
    """The rows of one table, as tuples of texts (the three header lines left out)."""
    out = subprocess.run(["msiinfo", "export", msi, name], capture_output=True, text=True,
                         check=True).stdout
    return [tuple(line.split("\t")) for line in out.replace("\r\n", "\n").splitlines()[3:]
            if line]


def summary(msi):
    out = subprocess.run(["msiinfo", "suminfo", msi], capture_output=True, text=True,
                         check=True).stdout
    return dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)


def registry(msi):
    """{(key, name): value}; the row identifiers are wixl's own and not compared."""
    return {(row[2], row[3]): row[4] for row in table(msi, "Registry")}


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        raise Failure(f"{path} is no PE file")
    return struct.unpack_from("<H", data, offset + 4)[0]


def check(msi, work, x64_msi):
    template = summary(msi).get("Template", "")
    if not template.startswith("Intel;"):
        raise Failure(f"platform of the package is {template!r}, expected Intel")
    directories = {row[0]: row for row in table(msi, "Directory")}
    if directories["KestrelFolder"][1:] != ("ProgramFilesFolder", "Kestrel"):
        raise Failure(f"installs into {directories['KestrelFolder']}, not ProgramFilesFolder")
    if "ProgramFiles64Folder" in directories:
        raise Failure("the package names the 64-bit Program Files")
    for component in table(msi, "Component"):
        if int(component[3]) & 256:
            raise Failure(f"component {component[0]} is marked 64-bit")
    files = {row[2]: row for row in table(msi, "File")}
    if set(files) != {"Kestrel.dll", "KestrelTypes.tlb", "LICENSE.txt"}:
        raise Failure(f"files in the package: {sorted(files)}")

    extracted = os.path.join(work, "files")
    subprocess.run(["msiextract", "-C", extracted, msi], capture_output=True, check=True)
    dll = [os.path.join(d, f) for d, _, names in os.walk(extracted) for f in names
           if f == "Kestrel.dll"]
    if len(dll) != 1 or pe_machine(dll[0]) != I386:
        raise Failure("the packaged Kestrel.dll is not a 32-bit DLL")

    data = registry(msi)
    if not any(key.endswith(r"\win32") for key, _ in data) or \
            any(key.endswith(r"\win64") for key, _ in data):
        raise Failure("the type library is not registered for win32")
    if not x64_msi or not os.path.isfile(x64_msi):
        print("x64 package not built: registry comparison skipped")
        return SKIPPED
    expected = {}
    for (key, name), value in registry(x64_msi).items():
        key = key[:-len("win64")] + "win32" if key.endswith(r"\win64") else key
        expected[(key, name)] = value.replace("[ProgramFiles64Folder]", "[ProgramFilesFolder]")
    if data != expected:
        extra = sorted(set(data.items()) - set(expected.items()))
        missing = sorted(set(expected.items()) - set(data.items()))
        raise Failure(f"registry data differs from the x64 package's:\n  only x86: {extra}\n"
                      f"  only x64: {missing}")
    print(f"x86 package: 32-bit paths and DLL, {len(data)} registry values as in the x64 one")
    return 0


def main():
    msi, work = sys.argv[1:3]
    x64_msi = sys.argv[3] if len(sys.argv) > 3 else None
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        return check(msi, work, x64_msi)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
