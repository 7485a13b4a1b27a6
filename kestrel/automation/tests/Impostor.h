#pragma once

#include <windows.h>

#include <unknwn.h>

// A client's object that answers every interface anyone asks for, the library's private ones
// included, and fails every operation after IUnknown's with E_NOTIMPL. Returns its one reference.
IUnknown* MakeImpostor();
