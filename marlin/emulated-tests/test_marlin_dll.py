"""The shipped 32-bit Marlin.dll, executed on an emulated x86 CPU over a scripted Windows.

Every export is called the way an installer host calls it (C calling convention, 32-bit
arguments); each call is checked to leave the stack balanced and the callee-saved registers
intact, and to release all it took: heap blocks, handles, SIDs and the Restart Manager library.

MARLIN_DLL names the DLL under test.
"""

import os
import unittest

from c_runtime import CRuntime
from dll_emulator import Dll
from windows_stubs import FakeWindows

IDRETRY, IDCANCEL = 4, 2
RM_MAIN_WINDOW, RM_SERVICE = 1, 3
OWNER = 0x0001_0234
FILL = 0xA5
REQUEST = "You must close the following applications before continuing:\r\n\r\n"


class MarlinDll(unittest.TestCase):
    def setUp(self):
        self.windows = FakeWindows()
        self.runtime = CRuntime()
        self.dll = Dll(os.environ["MARLIN_DLL"],
                       {**self.runtime.stubs(), **self.windows.stubs()}, CRuntime.code)
        self.runtime.dll = self.windows.dll = self.dll
        self.assertEqual(self.dll.notify(1), 1)  # DLL_PROCESS_ATTACH

    def tearDown(self):
        self.assertEqual(self.dll.notify(0), 1)  # DLL_PROCESS_DETACH

    def call(self, export, *arguments):
        """The export's result, after checking that the call released what it took."""
        blocks, handles = set(self.dll.heap.live), self.windows.open_handles()
        result = self.dll.call(export, *arguments)
        self.assertEqual(set(self.dll.heap.live), blocks, f"{export} leaked heap blocks")
        self.assertEqual(self.windows.open_handles(), handles, f"{export} left handles open")
        return result

    def text(self, data):
        return 0 if data is None else self.dll.new_narrow(data)

    def buffer(self, size, margin=8):
        """A buffer of `size` bytes with `margin` guard bytes on each side, all filled."""
        start = self.dll.heap.alloc(size + 2 * margin, bytes([FILL]) * (size + 2 * margin))
        return start + margin

    def guarded(self, address, size, margin=8):
        return self.dll.read(address - margin, size + 2 * margin)


class EntryPoints(MarlinDll):
    def test_version_is_one_on_every_call(self):
        self.assertEqual(self.call("GetDllVersion"), 1)
        self.assertEqual(self.call("GetDllVersion"), 1)

    def test_thread_attach_and_detach_report_success(self):
        entry = self.dll.base + self.dll.pe.OPTIONAL_HEADER.AddressOfEntryPoint
        for reason in (2, 3):  # DLL_THREAD_ATTACH, DLL_THREAD_DETACH
            self.assertEqual(self.dll.run(entry, [self.dll.base, reason, 0], callee_pops=True), 1)

    def test_aliases_fill_exactly_their_bytes_of_a_buffer_of_that_size(self):
        table = [("GetConditionAlias", 0, b"Is Administrator"),
                 ("GetConditionAlias", 1, b"Files in Use"),
                 ("GetConditionAlias", 2, b"Is Silent"),
                 ("GetConditionAlias", 3, b"Is Hidden"),
                 ("GetConditionAlias", 4, b"Is Silent or Hidden"),
                 ("GetConditionAlias", 5, b"Is Admin Account"),
                 ("GetExecutionAlias", 0, b"Display MessageBox"),
                 ("GetExecutionAlias", 1, b"Close Applications")]
        for export, index, alias in table:
            with self.subTest(export=export, index=index):
                size = len(alias) + 1
                buffer = self.buffer(size)
                self.assertEqual(self.call(export, index, buffer), buffer)
                fill = bytes([FILL]) * 8
                self.assertEqual(self.guarded(buffer, size), fill + alias + b"\0" + fill)

    def test_an_alias_leaves_the_rest_of_a_twenty_byte_buffer(self):
        buffer = self.buffer(20)
        self.assertEqual(self.call("GetConditionAlias", 2, buffer), buffer)
        self.assertEqual(self.dll.read(buffer, 20), b"Is Silent\0" + bytes([FILL]) * 10)

    def test_indices_past_the_tables_give_null_and_write_nothing(self):
        table = [("GetConditionAlias", 6), ("GetConditionAlias", 7),
                 ("GetConditionAlias", 0x8000_0000), ("GetConditionAlias", 0xFFFF_FFFF),
                 ("GetExecutionAlias", 2), ("GetExecutionAlias", 0xFFFF_FFFF)]
        for export, index in table:
            with self.subTest(export=export, index=index):
                buffer = self.buffer(20)
                self.assertEqual(self.call(export, index, buffer), 0)
                self.assertEqual(self.guarded(buffer, 20), bytes([FILL]) * 36)

    def test_no_buffer_gives_null(self):
        self.assertEqual(self.call("GetConditionAlias", 0, 0), 0)
        self.assertEqual(self.call("GetExecutionAlias", 0, 0), 0)


class SwitchConditions(MarlinDll):
    # command line -> Is Silent, Is Hidden, Is Silent or Hidden
    TABLE = [
        ("setup.exe", (0, 0, 0)),
        ("setup.exe /SILENT", (1, 0, 1)),
        ("setup.exe -silent", (0, 0, 0)),
        ("setup.exe /silent:1", (0, 0, 0)),
        ("setup.exe /hidden", (0, 0, 0)),
        ('setup.exe "/Hide"', (0, 1, 1)),
        ("setup.exe //silent / //hide", (0, 0, 0)),
        ("setup.exe /hide /silent /hide", (1, 1, 1)),
        ("/silent", (0, 0, 0)),
        ("/silent /silent", (1, 0, 1)),
        ("setup.exe \u00e9 /h\u00efde /Hide", (0, 1, 1)),
    ]

    def test_switches_on_the_process_command_line(self):
        for line, expected in self.TABLE:
            with self.subTest(line=line):
                self.windows.command_line = line
                results = tuple(self.call(f"GetCondition_{i}", OWNER, 7, self.text(b"x"))
                                for i in (2, 3, 4))
                self.assertEqual(results, expected)

    def test_a_command_line_that_cannot_be_split_holds_no_switch(self):
        self.windows.command_line = "setup.exe /silent /hide"
        self.windows.command_line_splits = False
        for index in (2, 3, 4):
            self.assertEqual(self.call(f"GetCondition_{index}", 0, 0, 0), 0)


class IsAdministrator(MarlinDll):
    def test_membership_of_the_administrators_group(self):
        # (SID can be built, membership answer) -> result
        table = [((True, True), 1), ((True, False), 0), ((True, None), 0), ((False, True), 0)]
        for (built, member), expected in table:
            with self.subTest(sid_built=built, member=member):
                self.windows.sid_can_be_built = built
                self.windows.token_membership = member
                self.assertEqual(self.call("GetCondition_0", 0, 0, 0), expected)

    def test_asks_for_builtin_administrators(self):
        self.call("GetCondition_0", 0, 0, 0)
        self.assertEqual(self.windows.sids_built,
                         [(bytes([0, 0, 0, 0, 0, 5]), 2, (32, 544, 0, 0, 0, 0, 0, 0))])


class IsAdminAccount(MarlinDll):
    # (thread impersonates, elevation type, linked token, membership of the effective token,
    #  of the linked one) -> result, tokens opened, tokens whose membership was tested
    TABLE = [
        ("elevated", (False, 2, True, True, False), 1, ["process"], [None]),
        ("filtered", (False, 3, True, False, True), 1, ["process", "linked"], ["linked"]),
        ("standard", (False, 1, False, False, None), 0, ["process"], [None]),
        ("no UAC", (False, 1, False, True, None), 1, ["process"], [None]),
        ("filtered thread", (True, 3, True, False, True), 1, ["thread", "linked"], ["linked"]),
        ("standard thread", (True, 2, True, False, True), 0, ["thread"], [None]),
        ("unknown elevation", (False, None, True, True, True), 0, ["process"], []),
        ("filtered, no link", (False, 3, False, False, True), 0, ["process"], []),
        ("linked test fails", (False, 3, True, False, None), 0, ["process", "linked"],
         ["linked"]),
        ("test fails", (False, 2, True, None, True), 0, ["process"], [None]),
    ]

    def test_tokens_of_elevated_filtered_and_standard_callers(self):
        for name, token, expected, opened, tested in self.TABLE:
            with self.subTest(token=name):
                self.windows.reset()
                (self.windows.impersonating, self.windows.elevation_type,
                 self.windows.has_linked_token, self.windows.token_membership,
                 self.windows.linked_membership) = token
                self.assertEqual(self.call("GetCondition_5", OWNER, 0, self.text(b"x")), expected)
                self.assertEqual(self.windows.tokens_opened, opened)
                self.assertEqual(self.windows.membership_tokens, tested)
                self.assertEqual(self.windows.sids_built,
                                 [(bytes([0, 0, 0, 0, 0, 5]), 2, (32, 544, 0, 0, 0, 0, 0, 0))])

    def test_no_sid_or_no_token_gives_zero(self):
        self.windows.sid_can_be_built = False
        self.assertEqual(self.call("GetCondition_5", 0, 0, 0), 0)
        self.assertEqual(self.windows.tokens_opened, [])
        self.windows.reset()
        self.windows.token_opens = False
        self.assertEqual(self.call("GetCondition_5", 0, 0, 0), 0)
        self.assertEqual(self.windows.membership_tokens, [])


class FolderTree(MarlinDll):
    """C:\\app with a file and a subfolder with another, and the root of the current drive."""

    def setUp(self):
        super().setUp()
        self.make_tree()

    def make_tree(self):
        # The root of the current drive, which the pattern of an empty text would name.
        self.windows.add_directory("", ["pagefile.sys"])
        self.windows.add_directory("C:\\app", ["a.exe"], ["bin"])
        self.windows.add_directory("C:\\app\\bin", ["b.dll"])

    def check(self, directory=b"C:\\app"):
        return self.call("GetCondition_1", OWNER, 0, self.text(directory))

    def hold(self, *sessions):
        self.windows.holders_per_session = [list(holders) for holders in sessions]


class FilesInUse(FolderTree):
    def test_cases_that_give_zero_without_a_box(self):
        def no_restart_manager(w):
            w.restart_manager_present = False

        def unreadable_subfolder(w):
            w.directories.pop("C:\\app\\bin")

        def listing_ends_in_error(w):
            w.list_errors["C:\\app\\bin"] = 5  # ERROR_ACCESS_DENIED

        def session_fails(w):
            w.start_session_answer = 5

        def list_fails(w):
            w.get_list_answer = 5

        def only_services(w):
            w.holders_per_session = [[("Spooler", RM_SERVICE)]]

        def nothing_held(w):
            w.holders_per_session = [[]]

        # (situation, directory text, sessions started)
        table = [(no_restart_manager, b"C:\\app", 0), (None, b"C:\\missing", 0),
                 (None, b"C:\\app\\a.exe", 0), (None, b"C:\\app\\*.exe", 0),
                 (None, b"", 0), (None, None, 0), (unreadable_subfolder, b"C:\\app", 0),
                 (listing_ends_in_error, b"C:\\app", 0), (session_fails, b"C:\\app", 0),
                 (list_fails, b"C:\\app", 1), (only_services, b"C:\\app", 1),
                 (nothing_held, b"C:\\app", 1)]
        for situation, directory, sessions in table:
            name = situation.__name__ if situation else repr(directory)
            with self.subTest(situation=name):
                self.windows.reset()
                self.make_tree()
                self.hold([("Editor", RM_MAIN_WINDOW)])
                if situation:
                    situation(self.windows)
                self.assertEqual(self.check(directory), 0)
                self.assertEqual(self.windows.boxes, [])
                self.assertEqual(len(self.windows.sessions), sessions)
                self.assertTrue(all(s["ended"] for s in self.windows.sessions))

    def test_every_file_is_registered_by_its_full_path(self):
        self.windows.directories["C:\\app\\bin"].append(("hidden.ini", 0x2 | 0x4))
        self.assertEqual(self.check(), 0)
        self.assertEqual(sorted(self.windows.sessions[0]["files"]),
                         ["C:\\app\\a.exe", "C:\\app\\bin\\b.dll", "C:\\app\\bin\\hidden.ini"])

    def test_a_trailing_backslash_is_doubled(self):
        self.windows.add_directory("C:\\app\\", ["a.exe"])
        self.check(b"C:\\app\\")
        self.assertEqual(self.windows.patterns, ["C:\\app\\\\*"])
        self.assertEqual(self.windows.sessions[0]["files"], ["C:\\app\\\\a.exe"])

    def test_the_folder_text_is_read_one_byte_per_character(self):
        self.windows.add_directory("C:\\caf\u00e9", ["menu.txt"])
        self.check(b"C:\\caf\xe9")
        self.assertEqual(self.windows.sessions[0]["files"], ["C:\\caf\u00e9\\menu.txt"])

    def test_a_link_cycle_lists_each_folder_once(self):
        self.windows.add_directory("C:\\app\\bin", ["b.dll"], links=[("up", "C:\\app")])
        self.windows.add_directory("C:\\app", ["a.exe"], ["bin"], links=[("again", "C:\\app\\bin")])
        self.check()
        files = self.windows.sessions[0]["files"]
        self.assertEqual(sorted(path.rpartition("\\")[2] for path in files), ["a.exe", "b.dll"])

    def test_cancel_gives_one_after_one_box(self):
        self.hold([("beta", 1), ("Alpha", 2), ("Zulu", 1000), ("Alpha", 1), ("Spooler", 3)])
        self.assertEqual(self.check(), 1)
        self.assertEqual(self.windows.boxes, [
            (OWNER, REQUEST + "\t* Alpha\r\n\t* Zulu\r\n\t* beta\r\n", "Files in Use", 0x35)])

    def test_retry_scans_again_until_nothing_is_held(self):
        self.hold([("Editor", 1), ("Viewer", 1)], [("Viewer", 1)], [])
        self.windows.answers = [IDRETRY, IDRETRY]
        self.assertEqual(self.check(), 0)
        self.assertEqual([box[1] for box in self.windows.boxes],
                         [REQUEST + "\t* Editor\r\n\t* Viewer\r\n", REQUEST + "\t* Viewer\r\n"])
        self.assertEqual(len(self.windows.sessions), 3)
        self.assertTrue(all(s["ended"] and len(s["files"]) == 2 for s in self.windows.sessions))

    def test_retry_then_cancel_or_a_box_that_fails_gives_one(self):
        for answers, boxes in (([IDRETRY, IDCANCEL], 2), ([0], 1)):
            with self.subTest(answers=answers):
                self.windows.boxes = []
                self.hold([("Editor", 1)])
                self.windows.answers = answers
                self.assertEqual(self.check(), 1)
                self.assertEqual(len(self.windows.boxes), boxes)

    def test_a_silent_or_hidden_run_scans_but_shows_nothing(self):
        for line in ("setup.exe /silent", "setup.exe /HIDE"):
            with self.subTest(line=line):
                self.windows.command_line = line
                self.hold([])
                self.assertEqual(self.check(), 0)
                self.hold([("Editor", 1)])
                self.assertEqual(self.check(), 1)
        self.assertEqual(self.windows.boxes, [])
        self.assertEqual(len(self.windows.sessions), 4)


class CloseApplications(FolderTree):
    def close(self, mode, directory=b"C:\\app"):
        return self.call("SetExecution_1", OWNER, 3, self.text(directory), self.text(mode))

    def test_asks_for_the_shutdown_its_mode_names_of_every_file(self):
        table = [(b"", 0), (None, 0), (b"force", 1), (b"FORCE", 1), (b"Force", 1),
                 (b"forced", 0), (b"f", 0)]
        for mode, flags in table:
            with self.subTest(mode=mode):
                self.windows.sessions = []
                self.assertEqual(self.close(mode), 1)
                [session] = self.windows.sessions
                self.assertEqual(session["shutdowns"], [(flags, 0)])
                self.assertEqual(sorted(session["files"]),
                                 ["C:\\app\\a.exe", "C:\\app\\bin\\b.dll"])
                self.assertTrue(session["ended"])
                self.assertEqual(session["requests"], 0)
        self.assertEqual(self.windows.boxes, [])

    def test_cases_that_close_nothing(self):
        def no_restart_manager(w):
            w.restart_manager_present = False

        def unreadable_subfolder(w):
            w.list_errors["C:\\app\\bin"] = 5

        def session_fails(w):
            w.start_session_answer = 5

        def no_files(w):
            w.add_directory("C:\\app", [], ["bin"])
            w.add_directory("C:\\app\\bin")

        table = [(no_restart_manager, b"C:\\app"), (unreadable_subfolder, b"C:\\app"),
                 (session_fails, b"C:\\app"), (no_files, b"C:\\app"), (None, b"C:\\missing"),
                 (None, b""), (None, None)]
        for situation, directory in table:
            name = situation.__name__ if situation else repr(directory)
            with self.subTest(situation=name):
                self.windows.reset()
                self.make_tree()
                if situation:
                    situation(self.windows)
                self.assertEqual(self.close(b"force", directory), 1)
                self.assertEqual(self.windows.sessions, [])
                self.assertEqual(self.windows.boxes, [])

    def test_a_refused_shutdown_or_a_library_without_it_still_gives_one(self):
        self.windows.shutdown_answer = 351  # ERROR_FAIL_SHUTDOWN
        self.assertEqual(self.close(b"force"), 1)
        self.windows.missing_functions = {"RmShutdown"}
        self.assertEqual(self.close(b"force"), 1)
        self.assertEqual([s["shutdowns"] for s in self.windows.sessions], [[(1, 0)], []])
        self.assertTrue(all(s["ended"] for s in self.windows.sessions))
        # "Files in Use" needs only its four functions.
        self.hold([("Editor", RM_MAIN_WINDOW)])
        self.assertEqual(self.check(), 1)

    def test_a_silent_run_closes_too(self):
        self.windows.command_line = "setup.exe /silent"
        self.assertEqual(self.close(b""), 1)
        self.assertEqual(len(self.windows.sessions[0]["shutdowns"]), 1)


class DisplayMessageBox(MarlinDll):
    # (message bytes, icon keyword bytes) -> (text shown, style)
    TABLE = [
        (b"First<P>Second", b"information", "First\r\nSecond", 64),
        (b"First<P><P>Second", b"x", "First\r\n\r\nSecond", 64),
        (b"Name:<T>Value", b"warning", "Name:\tValue", 64),
        (b"<p> and <t>", b"error", "<p> and <t>", 64),
        (b"<P<P>>", b"critical", "<P\r\n>", 16),
        (b"<<P>T>", b"CRITICAL", "<\r\nT>", 16),
        (b"caf\xe9 \x80\xff", b"Crit", "caf\u00e9 \u0080\u00ff", 16),
        (b"plain", b"c", "plain", 16),
        (b"plain", b"critically", "plain", 16),
        (b"plain", b"", "plain", 16),
        (b"plain", b"exclamation", "plain", 48),
        (b"plain", b"Exclam", "plain", 48),
        (b"plain", b"e", "plain", 48),
        (b"plain", b"exclamation mark", "plain", 48),
        (b"", b"\xc3critical", "", 64),
        (None, None, "", 16),
    ]

    def test_text_caption_and_style_of_the_box(self):
        for message, icon, text, style in self.TABLE:
            with self.subTest(message=message, icon=icon):
                self.windows.boxes = []
                self.assertEqual(
                    self.call("SetExecution_0", OWNER, 9, self.text(message), self.text(icon)), 1)
                self.assertEqual(self.windows.boxes, [(OWNER, text, "Setup", style)])

    def test_the_answer_or_failure_of_the_box_is_ignored(self):
        self.windows.answers = [0]
        self.assertEqual(self.call("SetExecution_0", OWNER, 0, self.text(b"m"), 0), 1)

    def test_a_silent_or_hidden_run_shows_nothing(self):
        for line in ("setup.exe /Silent", "setup.exe /hide"):
            self.windows.command_line = line
            self.assertEqual(self.call("SetExecution_0", OWNER, 0, self.text(b"m"), 0), 1)
        self.assertEqual(self.windows.boxes, [])


class RunningOutOfMemory(MarlinDll):
    """No exception reaches the host: a request larger than 1 KiB fails, which the C++ code
    inside the DLL sees as an exception, and every export folds it into its plain result."""

    def setUp(self):
        super().setUp()
        self.runtime.largest_allocation = 1024
        # The first exception makes the runtime set up what it keeps for the process's life.
        self.dll.call("SetExecution_0", 0, 0, self.text(b"m" * 1000), 0)

    def test_a_condition_gives_zero_and_releases_everything(self):
        self.windows.command_line = "setup.exe /silent " + "x" * 1000
        self.assertEqual(self.call("GetCondition_2", 0, 0, 0), 0)
        self.windows.command_line = "setup.exe"
        self.windows.add_directory("C:\\app", ["a.exe"])
        self.windows.holders_per_session = [[("Editor", 1), ("Viewer", 1)]]  # 2 x 668 bytes
        self.assertEqual(self.call("GetCondition_1", 0, 0, self.text(b"C:\\app")), 0)
        self.assertEqual([s["ended"] for s in self.windows.sessions], [True])

    def test_the_action_gives_one(self):
        self.assertEqual(self.call("SetExecution_0", 0, 0, self.text(b"m" * 1000), 0), 1)
        self.assertEqual(self.windows.boxes, [])

    def test_a_walk_that_runs_out_closes_its_listing(self):
        self.windows.add_directory("C:\\app", [f"f{i}.txt" for i in range(100)])
        self.windows.holders_per_session = [[("Editor", 1)]]
        self.assertEqual(self.call("SetExecution_1", 0, 0, self.text(b"C:\\app"), 0), 1)
        self.assertEqual(self.call("GetCondition_1", 0, 0, self.text(b"C:\\app")), 0)
        self.assertEqual(self.windows.sessions, [])


if __name__ == "__main__":
    unittest.main()
