/*
 * Converts between Text and BSTR by reinterpreting 16-bit units, which relies on Windows' wchar_t;
 * BSTR lengths are explicit, so embedded nulls survive.
 */
#include "ComText.h"

#include <new>

namespace kestrel::automation {

BSTR ToBstr(std::u16string_view text) {
    BSTR result = SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()),
                                    static_cast<UINT>(text.size()));
    // Null means out of memory here; inside Guarded the exception becomes E_OUTOFMEMORY.
    if (result == nullptr) {
        throw std::bad_alloc();
    }
    return result;
}

Text FromBstr(BSTR text) {
    return Text(BstrView(text));
}

std::u16string_view BstrView(BSTR text) noexcept {
    if (text == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

const wchar_t* AsWide(const Text& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace kestrel::automation
