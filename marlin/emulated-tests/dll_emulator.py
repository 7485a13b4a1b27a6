"""Runs a 32-bit Windows DLL on an emulated x86 CPU, without Windows.

The DLL is mapped at its preferred image base (so no relocation is needed), its imports are
bound to stubs written in Python, and its exports are called with a C calling-convention frame.
Each stub is a small block in a reserved page: a hook runs the Python function when the CPU
reaches the block, and the block's own `ret` (or `ret n` for a function that removes its
arguments, as the Windows API does) returns to the caller, exactly as the real function would.
"""

import struct

import pefile
from unicorn import UC_ARCH_X86, UC_HOOK_CODE, UC_MODE_32, UC_PROT_ALL, Uc, UcError
from unicorn.x86_const import (
    UC_X86_REG_EAX,
    UC_X86_REG_EBP,
    UC_X86_REG_EBX,
    UC_X86_REG_EDI,
    UC_X86_REG_EIP,
    UC_X86_REG_ESI,
    UC_X86_REG_ESP,
    UC_X86_REG_FS,
    UC_X86_REG_GDTR,
    UC_X86_REG_SS,
)

STACK_TOP = 0x0030_0000
STACK_SIZE = 0x0010_0000
HEAP_BASE = 0x1000_0000
HEAP_SIZE = 0x0400_0000
TEB_BASE = 0x7FFD_0000  # the thread's environment block, reached through FS
PEB_BASE = 0x7FFD_1000
TLS_BASE = 0x7FFD_2000  # the thread's slot array for the image's own thread-local data
STUB_BASE = 0x7000_0000
STUB_SIZE = 0x0010_0000
STUB_SPACING = 16
RETURN_ADDRESS = STUB_BASE + STUB_SIZE - STUB_SPACING  # where a call from the harness ends

CALLEE_SAVED = {"ebx": UC_X86_REG_EBX, "esi": UC_X86_REG_ESI, "edi": UC_X86_REG_EDI,
                "ebp": UC_X86_REG_EBP}


def data_segment(base, ring):
    """A present, writable 32-bit data segment descriptor over the whole address space."""
    limit, access, flags = 0xFFFFF, 0x80 | (ring << 5) | 0x10 | 0x02, 0xC
    return struct.pack("<Q", (limit & 0xFFFF) | ((base & 0xFFFFFF) << 16) | (access << 40)
                       | ((limit >> 16) << 48) | (flags << 52) | ((base >> 24) << 56))


class EmulationError(Exception):
    """The DLL did something the emulated system cannot answer: an import without a stub, a
    stray memory access, or a call that did not return to the caller properly."""


class Heap:
    """A bump allocator over one mapped region that remembers which blocks are live, so that a
    test can see that a call released everything it took."""

    def __init__(self, cpu):
        self._cpu = cpu
        self._next = HEAP_BASE
        self.live = {}  # address -> size
        cpu.mem_map(HEAP_BASE, HEAP_SIZE, UC_PROT_ALL)

    def alloc(self, size, fill=b""):
        address = self._next
        self._next += (max(size, 1) + 15) & ~15
        if self._next > HEAP_BASE + HEAP_SIZE:
            raise EmulationError("the emulated heap is exhausted")
        self.live[address] = size
        self._cpu.mem_write(address, fill.ljust(size, b"\0")[:size] if size else b"")
        return address

    def free(self, address):
        if address == 0:
            return
        if self.live.pop(address, None) is None:
            raise EmulationError(f"free of {address:#x}, which is not a live block")


class Stub:
    """A Python function standing in for one import. `removes` is the number of argument
    bytes the function pops on return: 4 per argument for the Windows API, 0 for the C
    runtime."""

    def __init__(self, name, function, arguments=0, callee_pops=True, data=None):
        self.name = name
        self.function = function
        self.arguments = arguments
        self.removes = 4 * arguments if callee_pops else 0
        self.data = data  # bytes: an imported variable rather than a function


class Dll:
    def __init__(self, path, stubs, code=None):
        """`stubs` maps an imported name to a Stub; `code` maps a name to x86 machine code
        that stands in for it inside the emulator (for imports that call back into the DLL)."""
        self.pe = pefile.PE(path)
        self.cpu = Uc(UC_ARCH_X86, UC_MODE_32)
        self._stubs_by_address = {}
        self._failure = None
        self._map_image()
        self.cpu.mem_map(STACK_TOP - STACK_SIZE, STACK_SIZE, UC_PROT_ALL)
        self._make_thread()
        self.cpu.mem_map(STUB_BASE, STUB_SIZE, UC_PROT_ALL)
        self.heap = Heap(self.cpu)
        self._next_stub = STUB_BASE
        self._bind_imports(stubs, code or {})
        self.cpu.hook_add(UC_HOOK_CODE, self._on_stub, begin=STUB_BASE,
                          end=STUB_BASE + STUB_SIZE - 1)
        self.exports = {e.name.decode(): self.base + e.address
                        for e in self.pe.DIRECTORY_ENTRY_EXPORT.symbols}

    # Loading -------------------------------------------------------------------------------

    def _map_image(self):
        header = self.pe.OPTIONAL_HEADER
        self.base = header.ImageBase
        self.cpu.mem_map(self.base, (header.SizeOfImage + 0xFFF) & ~0xFFF, UC_PROT_ALL)
        self.cpu.mem_write(self.base, self.pe.header[: header.SizeOfHeaders])
        for section in self.pe.sections:
            self.cpu.mem_write(self.base + section.VirtualAddress, section.get_data())

    def _make_thread(self):
        """One thread whose FS segment points at its environment block, as on Windows: the
        C runtime reads the block's self pointer, and thread-local data sits in slot 0 of the
        block's TLS array."""
        self.cpu.mem_map(TEB_BASE, 0x3000, UC_PROT_ALL)
        teb = bytearray(0x1000)
        struct.pack_into("<III", teb, 0, 0xFFFF_FFFF, STACK_TOP, STACK_TOP - STACK_SIZE)
        struct.pack_into("<I", teb, 0x18, TEB_BASE)
        struct.pack_into("<I", teb, 0x2C, TLS_BASE)
        struct.pack_into("<I", teb, 0x30, PEB_BASE)
        self.cpu.mem_write(TEB_BASE, bytes(teb))
        if hasattr(self.pe, "DIRECTORY_ENTRY_TLS"):
            tls = self.pe.DIRECTORY_ENTRY_TLS.struct
            data = self.read(tls.StartAddressOfRawData,
                             tls.EndAddressOfRawData - tls.StartAddressOfRawData)
            self.cpu.mem_write(TLS_BASE, struct.pack("<I", TLS_BASE + 0x100))
            self.cpu.mem_write(TLS_BASE + 0x100, data)
            self.write_u32(tls.AddressOfIndex, 0)
        # A descriptor table with two data segments: the block for FS, and a flat one for SS
        # (loading the table makes the CPU look up the stack segment too).
        gdt = STACK_TOP - STACK_SIZE
        self.cpu.mem_write(gdt, bytes(8) + data_segment(TEB_BASE, ring=3)
                           + data_segment(0, ring=0))
        self.cpu.reg_write(UC_X86_REG_GDTR, (0, gdt, 23, 0))
        self.cpu.reg_write(UC_X86_REG_FS, (1 << 3) | 3)
        self.cpu.reg_write(UC_X86_REG_SS, 2 << 3)

    def _bind_imports(self, stubs, code):
        for library in self.pe.DIRECTORY_ENTRY_IMPORT:
            for imported in library.imports:
                name = imported.name.decode()
                stub = stubs.get(name)
                if name in code:
                    target = self._place_code(code[name])
                elif stub is not None and stub.data is not None:
                    target = self.heap.alloc(len(stub.data), stub.data)
                else:
                    # An import without a stub fails the call that reaches it, by name.
                    target = self.add_stub(stub or Stub(name, None))
                self.cpu.mem_write(imported.address, struct.pack("<I", target))

    def _place_code(self, machine_code):
        address = self._next_stub
        self._next_stub += (len(machine_code) + STUB_SPACING - 1) & ~(STUB_SPACING - 1)
        self.cpu.mem_write(address, machine_code)
        return address

    def add_stub(self, stub):
        """Places a stub in the stub page and gives its address (also for functions that the
        DLL looks up at run time, such as GetProcAddress results)."""
        address = self._next_stub
        self._next_stub += STUB_SPACING
        ret = b"\xc3" if stub.removes == 0 else b"\xc2" + struct.pack("<H", stub.removes)
        self.cpu.mem_write(address, ret)
        self._stubs_by_address[address] = stub
        return address

    def _on_stub(self, cpu, address, size, user_data):
        stub = self._stubs_by_address.get(address)
        if stub is None:
            return
        try:
            if stub.function is None:
                raise EmulationError(f"the DLL called {stub.name}, which has no stub")
            esp = cpu.reg_read(UC_X86_REG_ESP)
            arguments = struct.unpack(f"<{stub.arguments}I",
                                      bytes(cpu.mem_read(esp + 4, 4 * stub.arguments)))
            try:
                result = stub.function(*arguments)
            except UcError as error:
                raise EmulationError(f"{stub.name} was given a bad pointer: {error}") from None
            cpu.reg_write(UC_X86_REG_EAX, (result or 0) & 0xFFFF_FFFF)
        except Exception as error:  # reported after the emulation stops
            self._failure = error
            cpu.emu_stop()

    # Calling -------------------------------------------------------------------------------

    def run(self, address, arguments, callee_pops=False):
        """Calls code at `address` with 32-bit arguments pushed right to left, as a C caller
        does, and gives EAX. Raises EmulationError unless the callee returned to the caller
        with the stack as the convention requires and the callee-saved registers intact."""
        esp = STACK_TOP - 0x100
        frame = struct.pack(f"<I{len(arguments)}I", RETURN_ADDRESS,
                            *[a & 0xFFFF_FFFF for a in arguments])
        esp -= len(frame)
        self.cpu.mem_write(esp, frame)
        self.cpu.mem_write(RETURN_ADDRESS, b"\xf4")  # hlt, never reached: the run stops first
        saved = {name: 0x5EED_0000 + i for i, name in enumerate(CALLEE_SAVED)}
        for name, register in CALLEE_SAVED.items():
            self.cpu.reg_write(register, saved[name])
        self.cpu.reg_write(UC_X86_REG_ESP, esp)
        self._failure = None
        try:
            self.cpu.emu_start(address, RETURN_ADDRESS, count=50_000_000)
        except UcError as error:
            eip = self.cpu.reg_read(UC_X86_REG_EIP)
            raise EmulationError(f"the CPU stopped at {eip:#x}: {error}") from None
        if self._failure is not None:
            raise self._failure
        if self.cpu.reg_read(UC_X86_REG_EIP) != RETURN_ADDRESS:
            raise EmulationError("the call did not return to its caller")
        popped = 4 * len(arguments) if callee_pops else 0
        if self.cpu.reg_read(UC_X86_REG_ESP) != esp + 4 + popped:
            raise EmulationError("the stack is not balanced after the call")
        for name, register in CALLEE_SAVED.items():
            if self.cpu.reg_read(register) != saved[name]:
                raise EmulationError(f"the call did not preserve {name}")
        return self.cpu.reg_read(UC_X86_REG_EAX)

    def notify(self, reason):
        """What the loader does on attach (reason 1) and detach (0): the image's TLS callbacks,
        then its entry point, each with (module, reason, reserved). Gives the entry point's
        answer."""
        if hasattr(self.pe, "DIRECTORY_ENTRY_TLS"):
            callbacks = self.pe.DIRECTORY_ENTRY_TLS.struct.AddressOfCallBacks
            while (callback := self.read_u32(callbacks)) != 0:
                self.run(callback, [self.base, reason, 0], callee_pops=True)
                callbacks += 4
        entry = self.base + self.pe.OPTIONAL_HEADER.AddressOfEntryPoint
        return self.run(entry, [self.base, reason, 0], callee_pops=True)

    def call(self, export, *arguments):
        """Calls an export with the C calling convention."""
        return self.run(self.exports[export], arguments)

    # Memory --------------------------------------------------------------------------------

    def read(self, address, size):
        return bytes(self.cpu.mem_read(address, size))

    def write(self, address, data):
        self.cpu.mem_write(address, data)

    def read_u32(self, address):
        return struct.unpack("<I", self.read(address, 4))[0]

    def write_u32(self, address, value):
        self.write(address, struct.pack("<I", value & 0xFFFF_FFFF))

    def read_wide(self, address):
        """A zero-terminated UTF-16 text."""
        units = bytearray()
        while True:
            unit = self.read(address + len(units), 2)
            if unit == b"\0\0":
                return units.decode("utf-16-le")
            units += unit

    def read_narrow(self, address):
        data = bytearray()
        while (byte := self.read(address + len(data), 1)) != b"\0":
            data += byte
        return bytes(data)

    def new_narrow(self, data):
        """A zero-terminated byte text on the emulated heap, as a host would pass it."""
        return self.heap.alloc(len(data) + 1, data)

    def new_wide(self, text):
        encoded = text.encode("utf-16-le") + b"\0\0"
        return self.heap.alloc(len(encoded), encoded)
