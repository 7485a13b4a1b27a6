#include "ComText.h"

#include <new>

namespace kestrel::automation {

BSTR ToBstr(const Text& text) {
    BSTR result = SysAllocStringLen(AsWide(text), static_cast<UINT>(text.size()));
    if (result == nullptr) {
        throw std::bad_alloc();
    }
    return result;
}

Text FromBstr(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    return Text(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
}

Text FromWide(const wchar_t* text) {
    return text == nullptr ? Text() : Text(reinterpret_cast<const char16_t*>(text));
}

const wchar_t* AsWide(const Text& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace kestrel::automation
