#pragma once

#include <windows.h>

#include <oleauto.h>

#include <new>
#include <utility>

#include "kestrel/model/Errors.h"

namespace kestrel::automation {

// The source a client sees when the error itself names none.
inline constexpr char16_t kDefaultErrorSource[] = u"Kestrel";

// The HRESULT that carries an error number: 0x800A0000 | n for the numbers a script client
// knows, the number itself when it already is an HRESULT (a client object's failure).
HRESULT HresultOf(const KestrelError& error);

// Publishes the error's description and source as the thread's error info and returns its
// HRESULT: what every COM entry point of ours returns on failure.
HRESULT ReportError(const KestrelError& error);

// The error a failed call on a client object raised, as the thread's error info describes it,
// so that its number, description and source pass through the library unchanged.
KestrelError ErrorFromHresult(HRESULT hr);

// Fills an EXCEPINFO for IDispatch::Invoke from an error.
void FillExceptionInfo(const KestrelError& error, EXCEPINFO* info);

// Runs the body of a COM entry point; any failure becomes the HRESULT with error info, so that
// no C++ exception ever crosses into the caller.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
    try {
        body();
        return S_OK;
    } catch (const KestrelError& error) {
        return ReportError(error);
    } catch (const std::bad_alloc&) {
        // No description of ours: make sure no earlier one is taken for this failure's.
        SetErrorInfo(0, nullptr);
        return E_OUTOFMEMORY;
    } catch (...) {
        SetErrorInfo(0, nullptr);
        return E_UNEXPECTED;
    }
}

// The same for a method with an out-pointer: a null one is E_POINTER, and the result is null
// unless the body sets it.
template <class Out, class Body>
HRESULT GuardedResult(Out* result, Body&& body) noexcept {
    if (result == nullptr) {
        return E_POINTER;
    }
    *result = nullptr;
    return Guarded(std::forward<Body>(body));
}

// A Variant a client passed that is no value at all: a reference to nothing, or a reference to a
// reference.
KestrelError InvalidArgumentError();

}  // namespace kestrel::automation
