#!/usr/bin/env python3
"""Writes the Windows Installer registry entries of Kestrel.dll as a WiX include, from the same
IDL files that the type library is compiled from, in the layout that the DLL's own
DllRegisterServer writes: the platform's standard keys of an in-process automation server.

    registry-entries.py IDL_DIR win64|win32 OUTPUT.wxi INTERFACES.wxi

The include expects the WiX variables DllFile (the File Id of Kestrel.dll), ProgramFilesFolder
and FolderName (the DLL's folder, fixed, is [ProgramFilesFolder]FolderName), and belongs in the
DLL's component. INTERFACES.wxi holds the interfaces' entries alone: registering a 64-bit
type library writes them into the 32-bit view of the registry as well, so that 32-bit clients
can marshal them, and the 64-bit package writes them there through a 32-bit component.
"""

import re
import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

# The platform's type-library marshaller, the proxy of every dispatch interface.
TYPELIB_MARSHALLER = "{00020424-0000-0000-C000-000000000046}"
APPLICATION_CLASS = "Singletons"
PROG_ID = "Kestrel.Singletons"
VERSIONED_PROG_ID = "Kestrel.Singletons.1"
THREADING_MODEL = "Apartment"


def identifiers(idl_dir):
    """The GUID behind every macro of Identifiers.idl."""
    text = (idl_dir / "Identifiers.idl").read_text()
    return dict(re.findall(r"^#define\s+(\w+)\s+([0-9A-Fa-f-]{36})\s*$", text, re.M))


def declarations(text, guids):
    """(kind, name, attributes, GUID) of each attributed library, interface and coclass: the
    GUID named by a macro of Identifiers.idl, or written in the IDL itself (the extension
    library's)."""
    found = []
    pattern = r"\[([^\]]*)\]\s*(library|interface|dispinterface|coclass)\s+(\w+)"
    for attributes, kind, name in re.findall(pattern, text):
        uuid = re.search(r"uuid\(([\w-]+)\)", attributes)
        if uuid:
            guid = guids.get(uuid.group(1), uuid.group(1))
            found.append((kind, name, attributes, "{" + guid.upper() + "}"))
    return found


def library_values(text, interface_text, guids, platform, path, folder):
    """What registering one type library writes (RegisterTypeLib): the library's keys under
    TypeLib, and each of its interfaces' keys with the platform's type-library marshaller."""
    library = [d for d in declarations(text, guids) if d[0] == "library"][0]
    _, _, attributes, library_id = library
    major, minor = re.search(r"version\((\d+)\.(\d+)\)", attributes).groups()
    version = f"{int(major):x}.{int(minor):x}"
    help_text = re.search(r'helpstring\("([^"]*)"\)', attributes).group(1)
    lcid = int(re.search(r"lcid\((\w+)\)", attributes).group(1), 0)
    interfaces = [d for d in declarations(interface_text, guids)
                  if d[0] in ("interface", "dispinterface")]
    lib_key = rf"TypeLib\{library_id}\{version}"
    values = [
        (lib_key, None, help_text),
        (rf"{lib_key}\{lcid:x}\{platform}", None, path),
        # The flags as the platform reports them for a library loaded from its file: none
        # declared, plus "has a disk image" (8).
        (rf"{lib_key}\FLAGS", None, "8"),
        (rf"{lib_key}\HELPDIR", None, folder),
    ]
    interface_values = []
    for _, name, _, iid in interfaces:
        key = rf"Interface\{iid}"
        interface_values += [
            (key, None, name),
            (rf"{key}\ProxyStubClsid", None, TYPELIB_MARSHALLER),
            (rf"{key}\ProxyStubClsid32", None, TYPELIB_MARSHALLER),
            (rf"{key}\TypeLib", None, library_id),
            (rf"{key}\TypeLib", "Version", version),
        ]
    return library_id, version, values, interface_values


def registry_values(idl_dir, platform):
    guids = identifiers(idl_dir)
    main = (idl_dir / "Kestrel.idl").read_text()
    shared = (idl_dir / "SqlInterfaces.idl").read_text()
    extensions = (idl_dir / "KestrelExtensions.idl").read_text()
    classes = [d for d in declarations(main, guids) if d[0] == "coclass"]

    # The folder is written without the trailing backslash that a directory property carries.
    dll, folder = "[#$(var.DllFile)]", "[$(var.ProgramFilesFolder)]$(var.FolderName)"

    # What registering the embedded type libraries writes: Kestrel's own (resource 1, the DLL's
    # path) and the extension library (resource 2, the DLL's path then "\2").
    library_id, version, values, interface_values = library_values(
        main, shared + main, guids, platform, dll, folder)
    extension_id, extension_version, extension_values, extension_interfaces = library_values(
        extensions, extensions, guids, platform, dll + "\\2", folder)
    values += interface_values + extension_values + extension_interfaces
    interface_values = interface_values + extension_interfaces

    # Every class in this DLL, each naming the library it is declared in (Kestrel's, then any
    # the extension library declares), and the ProgIDs of the one a client creates.
    declared = [(c, library_id, version) for c in classes] + [
        (c, extension_id, extension_version)
        for c in declarations(extensions, guids) if c[0] == "coclass"]
    for (_, name, _, clsid), library_id, version in declared:
        key = rf"CLSID\{clsid}"
        values += [
            (key, None, name),
            (rf"{key}\InprocServer32", None, dll),
            (rf"{key}\InprocServer32", "ThreadingModel", THREADING_MODEL),
            (rf"{key}\TypeLib", None, library_id),
            (rf"{key}\Version", None, version),
        ]
        if name == APPLICATION_CLASS:
            versioned = VERSIONED_PROG_ID
            values += [
                (rf"{key}\ProgID", None, versioned),
                (rf"{key}\VersionIndependentProgID", None, PROG_ID),
                (PROG_ID, None, name),
                (rf"{PROG_ID}\CLSID", None, clsid),
                (rf"{PROG_ID}\CurVer", None, versioned),
                (versioned, None, name),
                (rf"{versioned}\CLSID", None, clsid),
            ]
    return values, interface_values


def wix_include(values, key_path=False):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Generated by packaging/registry-entries.py from the IDL files; do not edit. -->",
             "<Include>"]
    for n, (key, name, data) in enumerate(values):
        name_attribute = f" Name={quoteattr(name)}" if name else ""
        key_path_attribute = ' KeyPath="yes"' if key_path and n == 0 else ""
        lines.append(f'  <RegistryValue Root="HKCR" Key={quoteattr(key)}{name_attribute} '
                     f'Type="string" Value={quoteattr(data)}{key_path_attribute}/>')
    lines.append("</Include>")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 5 or sys.argv[2] not in ("win64", "win32"):
        sys.exit(__doc__)
    idl_dir, platform = Path(sys.argv[1]), sys.argv[2]
    values, interface_values = registry_values(idl_dir, platform)
    Path(sys.argv[3]).write_text(wix_include(values))
    # A component of registry entries alone needs one of them as its key path.
    Path(sys.argv[4]).write_text(wix_include(interface_values, key_path=True))


if __name__ == "__main__":
    main()
