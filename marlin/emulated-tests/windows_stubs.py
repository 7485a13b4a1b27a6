"""A scripted Windows for the emulated DLL: the functions it imports from kernel32, advapi32,
shell32 and user32, and the Restart Manager functions it finds in rstrtmgr.dll at run time.
Every function removes its own arguments (the Windows calling convention).

A test sets the tables below (the command line, the token, the directories, the holders of
files, the buttons the user presses) and reads back what the DLL asked for (boxes shown, files
registered, sessions, shutdowns)."""

import struct

from dll_emulator import EmulationError, Stub
from process_services import ProcessServices

INVALID_HANDLE_VALUE = 0xFFFF_FFFF
ERROR_FILE_NOT_FOUND = 2
ERROR_PATH_NOT_FOUND = 3
ERROR_NO_MORE_FILES = 18
ERROR_MORE_DATA = 234
ERROR_NO_TOKEN = 1008
ERROR_NO_SUCH_LOGON_SESSION = 1312
ERROR_NO_IMPERSONATION_TOKEN = 1309
TOKEN_QUERY = 0x8
TOKEN_ELEVATION_TYPE_CLASS, TOKEN_LINKED_TOKEN_CLASS = 18, 19
ELEVATION_DEFAULT, ELEVATION_FULL, ELEVATION_LIMITED = 1, 2, 3
FILE_ATTRIBUTE_DIRECTORY = 0x10
FILE_ATTRIBUTE_ARCHIVE = 0x20
FILE_ATTRIBUTE_REPARSE_POINT = 0x400
RESTART_MANAGER = 0x7100_0000  # the module handle LoadLibraryExW gives for rstrtmgr.dll
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN = 1, 2, 3
RM_PROCESS_INFO_SIZE = 668
RM_APP_NAME_OFFSET = 12
RM_APP_TYPE_OFFSET = 652
WIN32_FIND_DATAW_SIZE = 592
FIND_DATA_NAME_OFFSET = 44


def split_command_line(line):
    """Whitespace separates elements; double quotes group and are removed."""
    elements, current, quoted, started = [], "", False, False
    for char in line:
        if char == '"':
            quoted, started = not quoted, True
        elif char in " \t" and not quoted:
            if started:
                elements.append(current)
            current, started = "", False
        else:
            current, started = current + char, True
    if started:
        elements.append(current)
    return elements


class FakeWindows:
    def __init__(self):
        self.dll = None  # set once the DLL is loaded
        self._last_error = 0
        self._next_handle = 0x100
        self._open = {}  # handle -> what it is
        self._listings = {}  # find handle -> [directory, next entry]
        self._rm_stubs = None
        self._libraries = 0
        self.reset()

    def reset(self):
        """The default system: no switches, an administrator, no directories, a Restart
        Manager that names nobody, and a user who cancels."""
        # GetCommandLineW and CommandLineToArgvW: the line, and whether it can be split.
        self.command_line = "setup.exe"
        self.command_line_splits = True

        # AllocateAndInitializeSid and CheckTokenMembership: None makes the call fail.
        self.sid_can_be_built = True
        self.token_membership = True  # True, False, or None for a failing check
        self.sids_built = []  # (authority bytes, sub-authority count, sub-authorities)

        # OpenThreadToken, OpenProcessToken, GetTokenInformation: the caller's token. The
        # thread's own token is the effective one while `impersonating`; None for the
        # elevation type makes the query fail; `linked_membership` is the membership test's
        # answer for the linked token (None: it fails).
        self.impersonating = False
        self.token_opens = True
        self.elevation_type = ELEVATION_FULL
        self.has_linked_token = True
        self.linked_membership = False
        self.tokens_opened = []  # "thread", "process" or "linked", in order
        self.membership_tokens = []  # per membership test: None (effective) or the token's kind

        # FindFirstFileW and FindNextFileW: directory path -> [(name, attributes)]; a path
        # that is not a key cannot be listed. `list_errors` ends a listing with another
        # error than ERROR_NO_MORE_FILES. `links` maps a link's path to its target.
        self.directories = {}
        self.list_errors = {}
        self.links = {}
        self.patterns = []

        # LoadLibraryExW("rstrtmgr.dll") from the system folder, then the Restart Manager: the holders of files in each
        # session as (name, application type), the last entry repeating.
        self.restart_manager_present = True
        self.start_session_answer = 0
        self.holders_per_session = [[]]
        self.get_list_answer = None  # forces this answer to every RmGetList
        self.sessions = []  # per session: {"files": [...], "ended": bool, "requests": n,
        #                                   "shutdowns": [(flags, status callback)]}
        self.missing_functions = set()  # Restart Manager functions the library lacks
        self.shutdown_answer = 0

        # MessageBoxW: the buttons pressed in turn (IDCANCEL once they run out).
        self.answers = []
        self.boxes = []  # (owner, text, caption, style)

    # Helpers --------------------------------------------------------------------------------

    def add_directory(self, path, files=(), subdirectories=(), links=()):
        entries = [(".", FILE_ATTRIBUTE_DIRECTORY), ("..", FILE_ATTRIBUTE_DIRECTORY)]
        entries += [(name, FILE_ATTRIBUTE_DIRECTORY) for name in subdirectories]
        entries += [(name, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)
                    for name, _ in links]
        entries += [(name, FILE_ATTRIBUTE_ARCHIVE) for name in files]
        self.directories[path] = entries
        for name, target in links:
            self.links[path + "\\" + name] = target

    def resolve(self, path):
        parts, resolved = path.split("\\"), []
        for part in parts:
            resolved.append(part)
            joined = "\\".join(resolved)
            if joined in self.links:
                resolved = self.links[joined].split("\\")
        return "\\".join(resolved)

    def open_handles(self):
        """What the plug-in opened and has not closed or released: listings, folders,
        libraries. (The runtime's own events, semaphores and threads live as long as it.)"""
        own = [what for what in self._open.values()
               if what.startswith(("find", "file", "token"))]
        return sorted(own) + ["rstrtmgr.dll"] * self._libraries

    def new_handle(self, what):
        """A handle that counts as open until CloseHandle (or FindClose) closes it."""
        self._next_handle += 4
        self._open[self._next_handle] = what
        return self._next_handle

    def _close(self, handle, kind):
        if not str(self._open.get(handle, "")).startswith(kind):
            raise EmulationError(f"{kind} handle {handle:#x} closed but not open")
        del self._open[handle]

    # kernel32: command line, errors ---------------------------------------------------------

    def GetCommandLineW(self):
        address = self.dll.new_wide(self.command_line)
        self.dll.heap.live.pop(address)  # the process's own, never freed by the DLL
        return address

    def GetLastError(self):
        return self._last_error

    def SetLastError(self, code):
        self._last_error = code

    def LocalFree(self, address):
        self.dll.heap.free(address)
        return 0

    def CompareStringOrdinal(self, a, a_length, b, b_length, ignore_case):
        """Code unit by code unit; ignoring case maps each unit to its simple upper case."""
        def units(address, length):
            text = self.dll.read_wide(address)
            text = text if length == 0xFFFF_FFFF else text[:length]
            if ignore_case:
                text = "".join(u if len(u.upper()) != 1 else u.upper() for u in text)
            return text.encode("utf-16-be")
        x, y = units(a, a_length), units(b, b_length)
        return CSTR_LESS_THAN if x < y else CSTR_GREATER_THAN if x > y else CSTR_EQUAL

    # shell32 ----------------------------------------------------------------------------------

    def CommandLineToArgvW(self, line, count_out):
        if not self.command_line_splits:
            return 0
        elements = split_command_line(self.dll.read_wide(line))
        texts = [(e.encode("utf-16-le") + b"\0\0") for e in elements]
        table_size = 4 * (len(elements) + 1)
        block = self.dll.heap.alloc(table_size + sum(len(t) for t in texts))
        pointer = block + table_size
        for i, text in enumerate(texts):
            self.dll.write_u32(block + 4 * i, pointer)
            self.dll.write(pointer, text)
            pointer += len(text)
        self.dll.write_u32(count_out, len(elements))
        return block

    # advapi32: the token ------------------------------------------------------------------

    def AllocateAndInitializeSid(self, authority, count, s0, s1, s2, s3, s4, s5, s6, s7, out):
        self.sids_built.append((self.dll.read(authority, 6), count, (s0, s1, s2, s3, s4, s5, s6,
                                                                      s7)))
        if not self.sid_can_be_built:
            return 0
        sid = self.dll.heap.alloc(8 + 4 * count)
        self.dll.write_u32(out, sid)
        return 1

    def CheckTokenMembership(self, token, sid, is_member_out):
        if sid not in self.dll.heap.live:
            raise EmulationError("CheckTokenMembership without a SID")
        if token != 0 and not self._open.get(token, "").startswith("token"):
            raise EmulationError(f"CheckTokenMembership of {token:#x}, which is no open token")
        kind = None if token == 0 else self._open[token][len("token "):]
        self.membership_tokens.append(kind)
        # The thread's and the process's own tokens are primary or at least not what the test
        # takes: only the caller's (null) or an impersonation token such as the linked one.
        answer = {None: self.token_membership, "linked": self.linked_membership}.get(kind)
        if kind not in (None, "linked"):
            self._last_error = ERROR_NO_IMPERSONATION_TOKEN
            return 0
        if answer is None:
            return 0
        self.dll.write_u32(is_member_out, int(answer))
        return 1

    def _open_token(self, kind, access, token_out):
        if access & TOKEN_QUERY == 0:
            raise EmulationError(f"the {kind} token opened without TOKEN_QUERY")
        if not self.token_opens:
            self._last_error = 5  # ERROR_ACCESS_DENIED
            return 0
        self.tokens_opened.append(kind)
        self.dll.write_u32(token_out, self.new_handle(f"token {kind}"))
        return 1

    def OpenThreadToken(self, thread, access, open_as_self, token_out):
        if thread != 0xFFFF_FFFE:
            raise EmulationError("OpenThreadToken of another thread than the caller's")
        if not self.impersonating:
            self._last_error = ERROR_NO_TOKEN
            return 0
        return self._open_token("thread", access, token_out)

    def OpenProcessToken(self, process, access, token_out):
        if process != 0xFFFF_FFFF:
            raise EmulationError("OpenProcessToken of another process than the caller's")
        return self._open_token("process", access, token_out)

    def GetTokenInformation(self, token, information_class, buffer, length, length_out):
        kind = self._open.get(token, "")
        if not kind.startswith("token"):
            raise EmulationError(f"GetTokenInformation of {token:#x}, which is no open token")
        if length < 4:
            raise EmulationError("GetTokenInformation with a buffer too small")
        self.dll.write_u32(length_out, 4)
        if information_class == TOKEN_ELEVATION_TYPE_CLASS:
            if self.elevation_type is None:
                self._last_error = 87  # ERROR_INVALID_PARAMETER
                return 0
            self.dll.write_u32(buffer, self.elevation_type)
            return 1
        if information_class == TOKEN_LINKED_TOKEN_CLASS:
            if not self.has_linked_token:
                self._last_error = ERROR_NO_SUCH_LOGON_SESSION
                return 0
            self.tokens_opened.append("linked")
            self.dll.write_u32(buffer, self.new_handle("token linked"))
            return 1
        raise EmulationError(f"GetTokenInformation of class {information_class}")

    def FreeSid(self, sid):
        self.dll.heap.free(sid)
        return 0

    # kernel32: directories ------------------------------------------------------------------

    def FindFirstFileW(self, pattern_address, data_out):
        pattern = self.dll.read_wide(pattern_address)
        self.patterns.append(pattern)
        directory, _, mask = pattern.rpartition("\\")
        directory = self.resolve(directory)
        if mask != "*" or directory not in self.directories:
            self._last_error = ERROR_PATH_NOT_FOUND
            return INVALID_HANDLE_VALUE
        handle = self.new_handle(f"find {directory}")
        self._listings[handle] = [directory, 0]
        if not self.FindNextFileW(handle, data_out):
            self.FindClose(handle)
            self._last_error = ERROR_FILE_NOT_FOUND
            return INVALID_HANDLE_VALUE
        return handle

    def FindNextFileW(self, handle, data_out):
        directory, index = self._listings[handle]
        entries = self.directories[directory]
        if index == len(entries):
            self._last_error = self.list_errors.get(directory, ERROR_NO_MORE_FILES)
            return 0
        name, attributes = entries[index]
        self._listings[handle][1] += 1
        record = bytearray(WIN32_FIND_DATAW_SIZE)
        struct.pack_into("<I", record, 0, attributes)
        encoded = name.encode("utf-16-le")
        record[FIND_DATA_NAME_OFFSET:FIND_DATA_NAME_OFFSET + len(encoded)] = encoded
        self.dll.write(data_out, bytes(record))
        return 1

    def FindClose(self, handle):
        self._close(handle, "find")
        del self._listings[handle]
        return 1

    def CreateFileW(self, path_address, access, share, security, disposition, flags, template):
        path = self.resolve(self.dll.read_wide(path_address))
        if path not in self.directories:
            self._last_error = ERROR_PATH_NOT_FOUND
            return INVALID_HANDLE_VALUE
        return self.new_handle(f"file {path}")

    def GetFileInformationByHandle(self, handle, information_out):
        path = self._open[handle][len("file "):]
        index = sorted(self.directories).index(path) + 1
        record = bytearray(52)
        struct.pack_into("<III", record, 28, 0x1234_5678, 0, 0)  # volume serial, size
        struct.pack_into("<III", record, 40, 1, 0, index)  # links, file index high, low
        self.dll.write(information_out, bytes(record))
        return 1

    def CloseHandle(self, handle):
        self._close(handle, "")
        return 1

    # kernel32: the Restart Manager's library ------------------------------------------------

    def LoadLibraryExW(self, name_address, file, flags):
        name = self.dll.read_wide(name_address)
        if name.lower() != "rstrtmgr.dll":
            raise EmulationError(f"LoadLibraryExW of {name}")
        if file != 0 or flags != LOAD_LIBRARY_SEARCH_SYSTEM32:
            raise EmulationError(f"rstrtmgr.dll loaded with flags {flags:#x}, not from the "
                                 "system folder alone")
        if not self.restart_manager_present:
            return 0
        self._libraries += 1
        return RESTART_MANAGER

    def GetProcAddress(self, module, name_address):
        if module != RESTART_MANAGER:
            return 0
        name = self.dll.read_narrow(name_address).decode()
        if self._rm_stubs is None:
            self._rm_stubs = {n: self.dll.add_stub(Stub(n, getattr(self, n), count))
                              for n, count in RESTART_MANAGER_FUNCTIONS.items()}
        return 0 if name in self.missing_functions else self._rm_stubs.get(name, 0)

    def FreeLibrary(self, module):
        if module != RESTART_MANAGER or self._libraries == 0:
            raise EmulationError("FreeLibrary of a library that is not loaded")
        self._libraries -= 1
        return 1

    # rstrtmgr.dll -----------------------------------------------------------------------------

    def RmStartSession(self, session_out, flags, key):
        if flags != 0 or self.dll.read(key, 66) != bytes(66):
            raise EmulationError("RmStartSession without flags 0 and a cleared 33-unit key")
        if self.start_session_answer != 0:
            return self.start_session_answer
        self.sessions.append({"files": [], "ended": False, "requests": 0, "shutdowns": []})
        self.dll.write_u32(session_out, len(self.sessions))
        return 0

    def RmRegisterResources(self, session, file_count, files, processes, process_array,
                            services, service_array):
        if (processes, process_array, services, service_array) != (0, 0, 0, 0):
            raise EmulationError("RmRegisterResources with processes or services")
        self.sessions[session - 1]["files"] += [
            self.dll.read_wide(self.dll.read_u32(files + 4 * i)) for i in range(file_count)]
        return 0

    def RmGetList(self, session, needed_out, count_in_out, records, reboot_reasons_out):
        self.sessions[session - 1]["requests"] += 1
        if self.get_list_answer is not None:
            return self.get_list_answer
        holders = self.holders_per_session[min(session, len(self.holders_per_session)) - 1]
        self.dll.write_u32(needed_out, len(holders))
        self.dll.write_u32(reboot_reasons_out, 0)
        if self.dll.read_u32(count_in_out) < len(holders):
            self.dll.write_u32(count_in_out, 0)
            return ERROR_MORE_DATA
        for i, (name, application_type) in enumerate(holders):
            record = bytearray(RM_PROCESS_INFO_SIZE)
            encoded = name.encode("utf-16-le")
            record[RM_APP_NAME_OFFSET:RM_APP_NAME_OFFSET + len(encoded)] = encoded
            struct.pack_into("<I", record, RM_APP_TYPE_OFFSET, application_type)
            self.dll.write(records + i * RM_PROCESS_INFO_SIZE, bytes(record))
        self.dll.write_u32(count_in_out, len(holders))
        return 0

    def RmEndSession(self, session):
        self.sessions[session - 1]["ended"] = True
        return 0

    def RmShutdown(self, session, flags, status_callback):
        if self.sessions[session - 1]["ended"]:
            raise EmulationError("RmShutdown of an ended session")
        self.sessions[session - 1]["shutdowns"].append((flags, status_callback))
        return self.shutdown_answer

    # user32 ---------------------------------------------------------------------------------

    def MessageBoxW(self, owner, text, caption, style):
        self.boxes.append((owner, self.dll.read_wide(text), self.dll.read_wide(caption), style))
        return self.answers.pop(0) if self.answers else 2  # IDCANCEL

    def stubs(self):
        table = {name: Stub(name, getattr(self, name), count)
                 for name, count in WINDOWS_FUNCTIONS.items()}
        table.update(ProcessServices(self).stubs())
        return table


# The number of 32-bit arguments of each stubbed function.
WINDOWS_FUNCTIONS = {
    "GetCommandLineW": 0, "CommandLineToArgvW": 2, "LocalFree": 1, "CompareStringOrdinal": 5,
    "AllocateAndInitializeSid": 11, "CheckTokenMembership": 3, "FreeSid": 1,
    "OpenThreadToken": 4, "OpenProcessToken": 3, "GetTokenInformation": 5,
    "FindFirstFileW": 2, "FindNextFileW": 2, "FindClose": 1, "GetLastError": 0,
    "SetLastError": 1, "CreateFileW": 7, "GetFileInformationByHandle": 2, "CloseHandle": 1,
    "LoadLibraryExW": 3, "GetProcAddress": 2, "FreeLibrary": 1, "MessageBoxW": 4,
}
RESTART_MANAGER_FUNCTIONS = {
    "RmStartSession": 3, "RmRegisterResources": 7, "RmGetList": 5, "RmEndSession": 1,
    "RmShutdown": 3,
}
