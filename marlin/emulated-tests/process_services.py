"""The Windows functions that the C and C++ runtimes linked into the DLL call while it attaches
and detaches, answered for a process of one thread. They remove their own arguments."""

from dll_emulator import Stub


class ProcessServices:
    """What the C and C++ runtimes linked into the DLL ask of the process when it attaches:
    one thread, no debugger, no other modules, critical sections that never wait."""

    def __init__(self, windows):
        self._windows = windows
        self._tls = {}

    def GetModuleHandleA(self, name):
        return 0

    GetModuleHandleW = GetModuleHandleA

    def nothing(self, *arguments):
        return 0

    def done(self, *arguments):
        return 1

    def CreateEventA(self, security, manual_reset, initially_set, name):
        return self._windows.new_handle("event")

    def CreateSemaphoreA(self, security, initial, maximum, name):
        return self._windows.new_handle("semaphore")

    def DuplicateHandle(self, source_process, source, target_process, target_out, access,
                        inherit, options):
        self._windows.dll.write_u32(target_out, self._windows.new_handle("thread"))
        return 1

    def TlsAlloc(self):
        index = len(self._tls)
        self._tls[index] = 0
        return index

    def TlsGetValue(self, index):
        self._windows.SetLastError(0)
        return self._tls[index]

    def TlsSetValue(self, index, value):
        self._tls[index] = value
        return 1

    def GetCurrentThreadId(self):
        return 0x40

    def GetCurrentProcessId(self):
        return 0x20

    def GetCurrentProcess(self):
        return 0xFFFF_FFFF

    def GetCurrentThread(self):
        return 0xFFFF_FFFE

    def stubs(self):
        table = {name: Stub(name, getattr(self, name), count)
                 for name, count in {"GetModuleHandleA": 1, "GetModuleHandleW": 1, "TlsAlloc": 0,
                                     "TlsGetValue": 1, "TlsSetValue": 2,
                                     "GetCurrentThreadId": 0, "GetCurrentProcessId": 0,
                                     "GetCurrentProcess": 0, "GetCurrentThread": 0,
                                     "CreateEventA": 4, "CreateSemaphoreA": 4,
                                     "DuplicateHandle": 7}.items()}
        for name, count in {"InitializeCriticalSection": 1, "DeleteCriticalSection": 1,
                            "EnterCriticalSection": 1, "LeaveCriticalSection": 1,
                            "IsDebuggerPresent": 0, "WaitForSingleObject": 2,
                            "GetThreadPriority": 1}.items():
            table[name] = Stub(name, self.nothing, count)
        for name, count in {"TryEnterCriticalSection": 1, "VirtualProtect": 4, "SetEvent": 1,
                            "AddVectoredExceptionHandler": 2, "RemoveVectoredExceptionHandler": 1,
                            "ResetEvent": 1, "ReleaseSemaphore": 3}.items():
            table[name] = Stub(name, self.done, count)
        return table
