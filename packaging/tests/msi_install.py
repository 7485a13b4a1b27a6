#!/usr/bin/env python3
"""Installs a Kestrel package with msiexec in a clean Wine prefix of its own, of the package's
bitness, and removes it again, checking what a user sees at each step:

- installed: the files are in Program Files\\Kestrel, CreateObject("Kestrel.Singletons") works
  from cscript, and every example script prints statements that are valid T-SQL;
- the registry data the package wrote is exactly what DllRegisterServer writes for the same
  file in the same place (both exported with regedit from the same prefix);
- removed: the files and every key are gone, and CreateObject fails with error 429.

    msi_install.py WINE_RUN PACKAGE.msi BUILT_Kestrel.dll WORK_DIR EXAMPLES_DIR

WINE_RUN is the build's wine-run.sh, which runs programs of the build's bitness.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

import tsql
import winereg

INSTALL_DIR = r"C:\Program Files\Kestrel"
# The installer's own bookkeeping, which is not the product's registration.
INSTALLER_KEYS = [r"HKEY_LOCAL_MACHINE\Software\Classes\Installer"]
CLASSES = r"HKEY_LOCAL_MACHINE\Software\Classes"

CREATE_SCRIPT = """On Error Resume Next
Set SQL = CreateObject("Kestrel.Singletons").SQL
If Err.Number <> 0 Then
    WScript.Echo "error " & Err.Number
Else
    Set t = SQL.Table("Orders")
    WScript.Echo SQL.Stringify(t.Where(t("Id").Eq(5)))
End If
"""


class Prefix:
    def __init__(self, wine_run, work):
        self.work = work
        self.path = os.path.join(work, "prefix")
        self.wine = [wine_run, "--prefix", self.path]

    def run(self, *args, check=True):
        # Output goes through files, not pipes: Wine's own background processes, which live as
        # long as the server, would otherwise hold a pipe open after the program has ended.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            code = subprocess.run([*self.wine, *args], stdout=out, stderr=err,
                                  timeout=120).returncode
            out.seek(0)
            err.seek(0)
            output, errors = out.read(), err.read()
        if check and code != 0:
            raise Failure(f"{' '.join(args)} exited {code}: {errors}")
        return output.replace("\r\n", "\n")

    def unix(self, windows_path):
        return os.path.join(self.path, "drive_c", windows_path[3:].replace("\\", "/"))

    def snapshot(self, name):
        target = os.path.join(self.work, name + ".reg")
        self.run("regedit", "/E", "Z:" + target, CLASSES)
        return winereg.read(target)

    def cscript(self, script):
        return self.run("cscript", "//nologo", "Z:" + script)

    def start(self):
        """Makes the prefix and keeps its wineserver running until stop(), so that each
        program does not wait for a server to start and load the registry."""
        os.makedirs(self.path)
        # The server runs on in the background: it must not hold this script's pipes.
        subprocess.run([*self.wine, "--server", "-p"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        subprocess.run([*self.wine, "wineboot", "--init"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)

    def stop(self):
        subprocess.run([*self.wine, "--stop"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class Failure(Exception):
    pass


def check_statements(name, output):
    lines = [line for line in output.splitlines() if line.strip()]
    if not lines:
        raise Failure(f"{name} printed nothing")
    for line in lines:
        if line.startswith("Error "):
            continue  # an example shows how an error reads
        try:
            tsql.check_statement(line)
        except tsql.Refused as refusal:
            raise Failure(f"{name} printed a statement that is not valid T-SQL: {line}\n"
                          f"    {refusal}")


def expect_not_registered(prefix, create_script, when):
    created = prefix.cscript(create_script).strip()
    if created != "error 429":
        raise Failure(f"CreateObject {when}: {created!r}, expected error 429")


def describe(entries):
    return "\n".join(f"    [{key}] {name!r} = {data!r}" for (key, name), data in sorted(
        entries.items(), key=lambda item: (item[0][0], item[0][1] or "")))


def main():
    wine_run, msi, built_dll, work, examples = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    prefix = Prefix(wine_run, work)
    create_script = os.path.join(work, "create.vbs")
    with open(create_script, "w") as f:
        f.write(CREATE_SCRIPT)
    try:
        prefix.start()
        # cscript registers its own type library on first use: run it before the snapshot.
        expect_not_registered(prefix, create_script, "before install")
        clean = prefix.snapshot("clean")

        prefix.run("msiexec", "/i", "Z:" + msi, "/qn")
        installed = prefix.snapshot("installed")
        for name in ("Kestrel.dll", "KestrelTypes.tlb", "LICENSE.txt"):
            if not os.path.isfile(os.path.join(prefix.unix(INSTALL_DIR), name)):
                raise Failure(f"not installed: {INSTALL_DIR}\\{name}")
        created = prefix.cscript(create_script).strip()
        if created != "SELECT * FROM Orders WHERE Orders.Id = 5":
            raise Failure(f"CreateObject after install: {created!r}")
        scripts = sorted(glob.glob(os.path.join(examples, "*.vbs")) +
                         glob.glob(os.path.join(examples, "*.js")))
        for script in scripts:
            check_statements(os.path.basename(script), prefix.cscript(script))

        prefix.run("msiexec", "/x", "Z:" + msi, "/qn")
        removed = prefix.snapshot("removed")
        left = winereg.added(clean, removed, ignore=INSTALLER_KEYS)
        if left:
            raise Failure("left in the registry after removal:\n" + describe(left))
        install_dir = prefix.unix(INSTALL_DIR)
        if os.path.exists(install_dir) and os.listdir(install_dir):
            raise Failure(f"left on disk after removal: {os.listdir(install_dir)}")
        expect_not_registered(prefix, create_script, "after removal")

        # The same file in the same place, registered by itself.
        os.makedirs(install_dir, exist_ok=True)
        shutil.copy(built_dll, os.path.join(install_dir, "Kestrel.dll"))
        prefix.run("regsvr32", "/s", INSTALL_DIR + r"\Kestrel.dll")
        registered = winereg.added(clean, prefix.snapshot("self-registered"),
                                   ignore=INSTALLER_KEYS)
        packaged = winereg.added(clean, installed, ignore=INSTALLER_KEYS)
        only_package = {k: v for k, v in packaged.items() if registered.get(k, "\0") != v}
        only_dll = {k: v for k, v in registered.items() if packaged.get(k, "\0") != v}
        if only_package or only_dll:
            raise Failure("the package's registry data differs from DllRegisterServer's:\n"
                          "  written by the package only:\n" + describe(only_package) +
                          "\n  written by DllRegisterServer only:\n" + describe(only_dll))
        values = sum(1 for (_, name) in packaged if name is not None)
        print(f"installed, used ({len(scripts)} example scripts), removed; "
              f"{values} registry values identical to DllRegisterServer's")
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        prefix.stop()
        shutil.rmtree(prefix.path, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
