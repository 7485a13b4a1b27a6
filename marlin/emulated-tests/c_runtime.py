"""The C runtime (msvcrt.dll) functions that the DLL imports, over the emulated heap. They
take the C calling convention: the caller removes the arguments."""

import struct

from dll_emulator import EmulationError, Stub

# _initterm(begin, end) calls every non-null function pointer between begin and end. It calls
# back into the DLL, so it runs as x86 code inside the emulator:
#     push esi; push edi; mov esi,[esp+12]; mov edi,[esp+16]
#   next: cmp esi,edi; jae done; mov eax,[esi]; test eax,eax; jz skip; call eax
#   skip: add esi,4; jmp next
#   done: pop edi; pop esi; ret
INITTERM = bytes.fromhex("5657 8b74240c 8b7c2410 39fe 730d 8b06 85c0 7402 ffd0 83c604 ebef 5f5e c3")


class CRuntime:
    def __init__(self):
        self.dll = None  # set once the DLL is loaded
        self._errno = None
        self.largest_allocation = None  # bytes; a larger request fails, as when memory runs out

    # Memory ------------------------------------------------------------------------------

    def _fails(self, size):
        return self.largest_allocation is not None and size > self.largest_allocation

    def malloc(self, size):
        return 0 if self._fails(size) else self.dll.heap.alloc(size)

    def calloc(self, count, size):
        return self.malloc(count * size)

    def realloc(self, address, size):
        if self._fails(size):
            return 0
        if address == 0:
            return self.malloc(size)
        old = self.dll.heap.live.get(address)
        if old is None:
            raise EmulationError(f"realloc of {address:#x}, which is not a live block")
        new = self.dll.heap.alloc(size, self.dll.read(address, min(old, size)))
        self.dll.heap.free(address)
        return new

    def free(self, address):
        self.dll.heap.free(address)

    def memcpy(self, target, source, size):
        if size:
            self.dll.write(target, self.dll.read(source, size))
        return target

    memmove = memcpy

    def memset(self, target, value, size):
        if size:
            self.dll.write(target, bytes([value & 0xFF]) * size)
        return target

    def memcmp(self, a, b, size):
        x, y = self.dll.read(a, size), self.dll.read(b, size)
        return (x > y) - (x < y)

    def memchr(self, address, value, size):
        found = self.dll.read(address, size).find(bytes([value & 0xFF]))
        return 0 if found < 0 else address + found

    def strlen(self, address):
        return len(self.dll.read_narrow(address))

    def wcslen(self, address):
        return len(self.dll.read_wide(address).encode("utf-16-le")) // 2

    def strcmp(self, a, b):
        x, y = self.dll.read_narrow(a), self.dll.read_narrow(b)
        return (x > y) - (x < y)

    def strncmp(self, a, b, size):
        x, y = self.dll.read_narrow(a)[:size], self.dll.read_narrow(b)[:size]
        return (x > y) - (x < y)

    def strchr(self, address, value):
        text = self.dll.read_narrow(address) + b"\0"
        found = text.find(bytes([value & 0xFF]))
        return 0 if found < 0 else address + found

    def _errno_location(self):
        if self._errno is None:
            self._errno = self.dll.heap.alloc(4)
            self.dll.heap.live.pop(self._errno)  # the runtime's own, never freed
        return self._errno

    # Process ------------------------------------------------------------------------------

    def abort(self):
        raise EmulationError("the DLL called abort")

    def _amsg_exit(self, code):
        raise EmulationError(f"the DLL called _amsg_exit({code})")

    def _lock(self, number):
        return 0

    def _unlock(self, number):
        return 0

    def stubs(self):
        cdecl = {
            "malloc": 1, "calloc": 2, "realloc": 2, "free": 1, "memcpy": 3, "memmove": 3,
            "memset": 3, "memcmp": 3, "memchr": 3, "strlen": 1, "wcslen": 1, "strcmp": 2,
            "strncmp": 3, "strchr": 2, "abort": 0, "_amsg_exit": 1, "_lock": 1, "_unlock": 1,
        }
        table = {name: Stub(name, getattr(self, name), count, callee_pops=False)
                 for name, count in cdecl.items()}
        table["_errno"] = Stub("_errno", self._errno_location, 0, callee_pops=False)
        # Imported variables: three FILE records for _iob, and a one-byte character set.
        table["_iob"] = Stub("_iob", None, data=bytes(3 * 32))
        table["__mb_cur_max"] = Stub("__mb_cur_max", None, data=struct.pack("<i", 1))
        return table

    code = {"_initterm": INITTERM}
