#pragma once

#include <windows.h>

#include <oleauto.h>

#include <utility>

// Owners of the platform's counted or allocated handles, shared by the server and its test
// programs. Each releases what it holds exactly once; none adds a reference it was not
// asked for.
namespace kestrel::automation {

// One reference to an interface.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    // Takes over a reference the caller owns.
    explicit ComPtr(T* owned) noexcept : pointer_(owned) {}
    ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // A new reference to `borrowed`.
    static ComPtr Share(T* borrowed) noexcept {
        if (borrowed != nullptr) {
            borrowed->AddRef();
        }
        return ComPtr(borrowed);
    }

    void Reset() noexcept {
        if (pointer_ != nullptr) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }
    T* Get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }
    // For an out-parameter: releases what is held first.
    T** Put() noexcept {
        Reset();
        return &pointer_;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    // Hands the reference to the caller.
    T* Detach() noexcept { return std::exchange(pointer_, nullptr); }

    // The object's interface U, or empty when it answers no such interface.
    template <class U>
    ComPtr<U> As(REFIID iid) const noexcept {
        ComPtr<U> result;
        if (pointer_ != nullptr) {
            pointer_->QueryInterface(iid, result.PutVoid());
        }
        return result;
    }

  private:
    T* pointer_ = nullptr;
};

// One BSTR.
class Bstr {
  public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
    Bstr(const wchar_t* text, UINT length) : text_(SysAllocStringLen(text, length)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    ~Bstr() { SysFreeString(text_); }

    // Takes over a BSTR the caller owns.
    static Bstr Take(BSTR owned) noexcept {
        Bstr text;
        text.text_ = owned;
        return text;
    }

    BSTR Get() const noexcept { return text_; }
    UINT Length() const noexcept { return SysStringLen(text_); }
    BSTR* Put() noexcept {
        SysFreeString(std::exchange(text_, nullptr));
        return &text_;
    }
    BSTR Detach() noexcept { return std::exchange(text_, nullptr); }

  private:
    BSTR text_ = nullptr;
};

// One VARIANT, cleared when it goes.
class ScopedVariant {
  public:
    ScopedVariant() noexcept { VariantInit(&variant_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    ~ScopedVariant() { VariantClear(&variant_); }

    VARIANT* Get() noexcept { return &variant_; }
    const VARIANT* Get() const noexcept { return &variant_; }
    VARIANT& operator*() noexcept { return variant_; }
    // Cleared first, for an out-parameter.
    VARIANT* Put() noexcept {
        VariantClear(&variant_);
        return &variant_;
    }
    // Hands the value to the caller, leaving this one empty.
    VARIANT Detach() noexcept {
        VARIANT taken = variant_;
        VariantInit(&variant_);
        return taken;
    }

  private:
    VARIANT variant_;
};

// The texts of one EXCEPINFO that a call filled in, freed when it goes.
class ScopedExceptionInfo {
  public:
    ScopedExceptionInfo() noexcept = default;
    ScopedExceptionInfo(const ScopedExceptionInfo&) = delete;
    ScopedExceptionInfo& operator=(const ScopedExceptionInfo&) = delete;
    ~ScopedExceptionInfo() {
        SysFreeString(info_.bstrSource);
        SysFreeString(info_.bstrDescription);
        SysFreeString(info_.bstrHelpFile);
    }

    EXCEPINFO* Get() noexcept { return &info_; }
    const EXCEPINFO& operator*() const noexcept { return info_; }
    // Fills in the texts that the callee left for later, if it did.
    void Complete() {
        if (info_.pfnDeferredFillIn != nullptr) {
            info_.pfnDeferredFillIn(&info_);
            info_.pfnDeferredFillIn = nullptr;
        }
    }

  private:
    EXCEPINFO info_{};
};

}  // namespace kestrel::automation
