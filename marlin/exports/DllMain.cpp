#include <windows.h>

// The plug-in keeps no state, so there is nothing to set up or tear down for any reason.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
