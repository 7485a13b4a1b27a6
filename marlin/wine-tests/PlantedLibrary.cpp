// A library planted beside the host under the Restart Manager's file name, as anyone can drop
// one into a Downloads folder next to an installer. The loader runs its start-up code as soon
// as a process loads it; that code leaves a mark, the file that MARLIN_TEST_PLANTED_MARK names.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t mark[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(L"MARLIN_TEST_PLANTED_MARK", mark, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            HANDLE file = ::CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                ::CloseHandle(file);
            }
        }
    }
    return TRUE;
}
