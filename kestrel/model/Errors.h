#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "kestrel/model/Text.h"

namespace kestrel {

// Every failure of the library, and every failure of a client object that passes through it,
// travels as a KestrelError with the number, description and source the client will see.
class KestrelError : public std::exception {
  public:
    KestrelError(std::int32_t number, Text description, Text source = {});

    std::int32_t Number() const noexcept { return number_; }
    const Text& Description() const noexcept { return description_; }
    // Empty means the automation layer's default source.
    const Text& Source() const noexcept { return source_; }

    const char* what() const noexcept override { return what_.c_str(); }

  private:
    std::int32_t number_;
    Text description_;
    Text source_;
    std::string what_;
};

// The library's own error: "invalid procedure call or argument", with the description of the
// operation that raised it.
class InvalidCallError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 5;
    explicit InvalidCallError(Text description, Text source = {});
};

class OverflowError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 6;
    OverflowError();
};

// A text longer than any client could receive.
class OutOfMemoryError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 7;
    OutOfMemoryError();
};

class TypeMismatchError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 13;
    TypeMismatchError();
};

class ObjectNotSetError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 91;
    ObjectNotSetError();
};

class InvalidUseOfNullError : public KestrelError {
  public:
    static constexpr std::int32_t kNumber = 94;
    InvalidUseOfNullError();
};

}  // namespace kestrel
