#pragma once

#include <windows.h>

// The plug-in's whole export table, in the C calling convention with undecorated names (the
// names come from Marlin.def). Arguments take the platform's natural widths: 32 bits in the
// 32-bit DLL, and on x86_64 window handles and pointers are 64-bit.
extern "C" {

int __cdecl GetDllVersion();
char* __cdecl GetConditionAlias(unsigned index, char* buffer);
char* __cdecl GetExecutionAlias(unsigned index, char* buffer);

// Conditions: 1 when the condition holds, else 0. The reserved value is never read.
int __cdecl GetCondition_0(HWND owner, unsigned reserved, const char* parameter);
int __cdecl GetCondition_1(HWND owner, unsigned reserved, const char* directory);
int __cdecl GetCondition_2(HWND owner, unsigned reserved, const char* parameter);
int __cdecl GetCondition_3(HWND owner, unsigned reserved, const char* parameter);
int __cdecl GetCondition_4(HWND owner, unsigned reserved, const char* parameter);
int __cdecl GetCondition_5(HWND owner, unsigned reserved, const char* parameter);

// The actions: always 1.
int __cdecl SetExecution_0(HWND owner, unsigned reserved, const char* message,
                           const char* iconKeyword);
int __cdecl SetExecution_1(HWND owner, unsigned reserved, const char* directory, const char* mode);
}
