#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "kestrel/model/Counted.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/SharedText.h"
#include "kestrel/model/ShortCopy.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/TextIn.h"

namespace kestrel {

class ValueArray;

// The kinds a Value can hold: those of the automation platform's variant that reach the library.
enum class ValueKind : std::uint8_t {
    Empty,
    Null,
    Boolean,
    Byte,
    Integer,  // 16-bit
    Long,     // 32-bit
    Single,
    Double,
    Currency,  // 64-bit count of ten-thousandths
    Decimal,   // 96-bit magnitude with a decimal scale
    Date,      // days since 30 December 1899, time of day as the fraction
    String,
    Object,  // includes the null reference
    Array,
    Error,  // the platform's marker for an omitted optional argument
};

// A 96-bit unsigned magnitude divided by 10^scale, with a sign.
struct DecimalNumber {
    std::uint32_t high = 0;  // bits 64..95 of the magnitude
    std::uint64_t low = 0;   // bits 0..63 of the magnitude
    std::uint8_t scale = 0;  // 0..28
    bool negative = false;
    friend bool operator==(const DecimalNumber&, const DecimalNumber&) = default;
};

// The dynamic value that crosses the interfaces. Copying a Value copies its number, shares its
// object, and shares its text, decimal and array, which nobody changes after they are made (so
// sharing them behaves like copying them). A tagged union of 16 bytes: cheap to move, pass by
// reference. A string of up to four characters (most string values are a code, a status, a short
// name) is kept in the value itself, so that it costs no shared block to make, copy or let go;
// its StringValue() then lasts as long as the value stays where it is.
class Value {
  public:
    Value() noexcept : integer_(0) {}  // Empty

    // Plain C++ values convert implicitly so that calls read like the client's own code.
    template <class B>
    requires std::same_as<B, bool> Value(B flag)
        : kind_(ValueKind::Boolean), integer_(flag ? 1 : 0) {}
    Value(std::int16_t integer) : kind_(ValueKind::Integer), integer_(integer) {}
    Value(int number) : kind_(ValueKind::Long), integer_(number) {}
    Value(float number) : kind_(ValueKind::Single), floating_(number) {}
    Value(double number) : kind_(ValueKind::Double), floating_(number) {}
    // A character array, a literal most often, to its first NUL; a pointer to a string, null for
    // the empty one. (The pointer's form is a template so that an array takes the first.)
    template <std::size_t N>
    Value(const char16_t (&text)[N]) : Value(TextIn(text)) {}
    template <class P>
    requires std::same_as<P, const char16_t*> || std::same_as<P, char16_t*> Value(P text)
        : Value(std::u16string_view(text != nullptr ? text : u"")) {}
    Value(const Text& text) : Value(std::u16string_view(text)) {}
    Value(std::u16string_view text) : kind_(ValueKind::String) {
        if (text.size() <= kInlineCharacters) {
            length_ = static_cast<std::uint8_t>(text.size());
            integer_ = 0;
            ShortCopy(characters_, text.data(), text.size());
        } else {
            length_ = kSharedText;
            new (&text_) SharedText(text);
        }
    }
    Value(SharedText text)
        : kind_(ValueKind::String), length_(kSharedText), text_(std::move(text)) {}
    Value(std::nullptr_t) : kind_(ValueKind::Object), object_() {}
    template <class T>
    requires std::derived_from<T, Object> Value(Ref<T> object)
        : kind_(ValueKind::Object), object_(std::move(object)) {}
    Value(ValueArray array);

    Value(const Value& other) { CopyFrom(other); }
    Value(Value&& other) noexcept { MoveFrom(other); }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    // A number, and a value moved from, hold nothing to let go of.
    ~Value() {
        // The common cases without the call.
        if (kind_ == ValueKind::Object) {
            object_.~Ref();
        } else if (kind_ == ValueKind::String) {
            if (length_ == kSharedText) {
                text_.~SharedText();
            }
        } else if (HoldsReference()) {
            Clear();
        }
    }

    static Value Empty() { return Value(); }
    static Value Null();
    static Value Boolean(bool value) { return Value(value); }
    static Value Byte(std::uint8_t value);
    static Value Integer(std::int16_t value) { return Value(value); }
    static Value Long(std::int32_t value) { return Value(int{value}); }
    static Value Single(float value) { return Value(value); }
    static Value Double(double value) { return Value(value); }
    static Value Currency(std::int64_t scaledBy10000);
    static Value Decimal(DecimalNumber value);
    static Value Date(double oleAutomationDate);
    static Value String(std::u16string_view value) { return Value(value); }
    static Value Error(std::int32_t scode);
    static Value FromObject(Ref<Object> object) { return Value(std::move(object)); }

    ValueKind Kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == ValueKind::Empty; }
    bool IsNull() const { return kind_ == ValueKind::Null; }
    // True for the null reference as well.
    bool IsObject() const { return kind_ == ValueKind::Object; }
    bool IsArray() const { return kind_ == ValueKind::Array; }
    bool IsNumber() const;

    // Getters for the kind the value holds; asking for another kind gives a zero value.
    bool BooleanValue() const { return kind_ == ValueKind::Boolean && integer_ != 0; }
    // Byte, Integer, Long, and the ten-thousandths of a Currency.
    std::int64_t IntegerValue() const { return HoldsInteger() ? integer_ : 0; }
    // Single, Double, Date.
    double FloatingValue() const { return HoldsFloating() ? floating_ : 0; }
    const DecimalNumber& DecimalValue() const;
    std::u16string_view StringValue() const {
        if (kind_ != ValueKind::String) {
            return {};
        }
        return length_ == kSharedText ? text_.View() : std::u16string_view(characters_, length_);
    }
    const Ref<Object>& ObjectValue() const;
    // Only for an array.
    const ValueArray& ArrayValue() const;
    std::int32_t ErrorCode() const {
        return kind_ == ValueKind::Error ? static_cast<std::int32_t>(integer_) : 0;
    }

    // The object reference, or nullptr when the value is no object.
    Ref<Object> ObjectOrNull() const { return IsObject() ? object_ : nullptr; }
    // The object without a new reference, or nullptr when the value is no object.
    Object* ObjectPointer() const { return IsObject() ? object_.get() : nullptr; }
    // Moves the object reference out of an object value, which is left Empty; nullptr for any
    // other value, which is left as it is.
    Ref<Object> TakeObject() noexcept {
        if (kind_ != ValueKind::Object) {
            return nullptr;
        }
        Ref<Object> object = std::move(object_);
        object_.~Ref();
        kind_ = ValueKind::Empty;
        integer_ = 0;
        return object;
    }

  private:
    explicit Value(ValueKind kind) : kind_(kind), integer_(0) {}
    bool HoldsInteger() const;
    bool HoldsFloating() const;
    // A text, object, array or decimal: the kinds that hold a counted reference.
    bool HoldsReference() const noexcept {
        return (kind_ >= ValueKind::String && kind_ <= ValueKind::Array) ||
               kind_ == ValueKind::Decimal;
    }
    // Inline: values are copied and moved often (into lists, conditions and arguments), and the
    // kind picks one pointer's copy or move. The counted kinds go out of line, where they are
    // complete.
    void CopyFrom(const Value& other) {
        kind_ = other.kind_;
        switch (kind_) {
            case ValueKind::String:
                length_ = other.length_;
                if (length_ == kSharedText) {
                    new (&text_) SharedText(other.text_);
                } else {
                    std::memcpy(characters_, other.characters_, sizeof characters_);
                }
                return;
            case ValueKind::Object:
                new (&object_) Ref<Object>(other.object_);
                return;
            case ValueKind::Array:
            case ValueKind::Decimal:
                CopyCounted(other);
                return;
            default:
                integer_ = other.integer_;
                return;
        }
    }
    void CopyCounted(const Value& other);
    void MoveCounted(Value& other) noexcept;
    void MoveFrom(Value& other) noexcept {
        kind_ = other.kind_;
        switch (kind_) {
            case ValueKind::String:
                length_ = other.length_;
                if (length_ == kSharedText) {
                    new (&text_) SharedText(std::move(other.text_));
                } else {
                    std::memcpy(characters_, other.characters_, sizeof characters_);
                }
                break;
            case ValueKind::Object:
                new (&object_) Ref<Object>(std::move(other.object_));
                break;
            case ValueKind::Array:
            case ValueKind::Decimal:
                MoveCounted(other);
                break;
            default:
                integer_ = other.integer_;
                return;
        }
        // Left Empty, so that its destructor has nothing to do and no kind is forgotten.
        other.kind_ = ValueKind::Empty;
    }
    void Clear() noexcept;

    static constexpr std::size_t kInlineCharacters = 4;
    static constexpr std::uint8_t kSharedText = 0xFF;

    ValueKind kind_ = ValueKind::Empty;
    // A string's: how many characters it keeps in the value, or kSharedText.
    std::uint8_t length_ = 0;
    // Only the member the kind names is alive.
    union {
        std::int64_t integer_;
        double floating_;
        Ref<const Counted<DecimalNumber>> decimal_;  // rare: kept apart to keep Values small
        SharedText text_;                            // a longer string
        char16_t characters_[kInlineCharacters];     // a short one
        Ref<Object> object_;
        Ref<const Counted<ValueArray>> array_;
    };
};

// Whether two plain values are the same value, kind and all: equal texts, numbers equal bit for
// bit (0 and -0 are two), equal decimals of one scale. A compiled statement sends them as one
// parameter. Objects and arrays are never asked.
bool SameContent(const Value& a, const Value& b) noexcept;

}  // namespace kestrel
