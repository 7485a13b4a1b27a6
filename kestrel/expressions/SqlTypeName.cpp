/*
 * Checks a data type given as text and writes it back in one form. SqlTypeName reads the name
 * through a Reader, finds its rule in kTypes, and lets that rule decide what may stand in
 * parentheses and in what range. The Reader only moves forward, so the order of the calls on it is
 * the grammar. Any departure ends in Refuse, which throws; no partial result is returned.
 */
#include "kestrel/expressions/SqlTypeName.h"

#include <cstdint>
#include <optional>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/util/Names.h"

namespace kestrel {

namespace {

// What a type takes in parentheses.
enum class Takes : std::uint8_t {
    Nothing,
    Length,          // (n), 1 to `most`
    LengthOrMax,     // (n) or (max)
    PrecisionScale,  // (p) or (p, s), p 1 to 38, s 0 to p
    Precision,       // (n), 1 to `most`
    Fraction,        // (n), 0 to 7
};

// `most` is the upper limit of the first number in parentheses. It is not read for Nothing, which
// takes no number, nor for Fraction, whose limit is set in SqlTypeName.
struct TypeRule {
    std::u16string_view name;
    Takes takes;
    std::uint32_t most;
};

// SQL Server's system types that an expression converts to (alias types cannot be used).
constexpr TypeRule kTypes[] = {
    {u"bigint", Takes::Nothing, 0},
    {u"int", Takes::Nothing, 0},
    {u"smallint", Takes::Nothing, 0},
    {u"tinyint", Takes::Nothing, 0},
    {u"bit", Takes::Nothing, 0},
    {u"money", Takes::Nothing, 0},
    {u"smallmoney", Takes::Nothing, 0},
    {u"real", Takes::Nothing, 0},
    {u"date", Takes::Nothing, 0},
    {u"smalldatetime", Takes::Nothing, 0},
    {u"datetime", Takes::Nothing, 0},
    {u"text", Takes::Nothing, 0},
    {u"ntext", Takes::Nothing, 0},
    {u"image", Takes::Nothing, 0},
    {u"uniqueidentifier", Takes::Nothing, 0},
    {u"sql_variant", Takes::Nothing, 0},
    {u"xml", Takes::Nothing, 0},
    {u"timestamp", Takes::Nothing, 0},
    {u"rowversion", Takes::Nothing, 0},
    {u"hierarchyid", Takes::Nothing, 0},
    {u"geography", Takes::Nothing, 0},
    {u"geometry", Takes::Nothing, 0},
    {u"sysname", Takes::Nothing, 0},
    {u"char", Takes::Length, 8000},
    {u"binary", Takes::Length, 8000},
    {u"nchar", Takes::Length, 4000},
    {u"varchar", Takes::LengthOrMax, 8000},
    {u"varbinary", Takes::LengthOrMax, 8000},
    {u"nvarchar", Takes::LengthOrMax, 4000},
    {u"decimal", Takes::PrecisionScale, 38},
    {u"numeric", Takes::PrecisionScale, 38},
    {u"dec", Takes::PrecisionScale, 38},
    {u"float", Takes::Precision, 53},
    {u"time", Takes::Fraction, 7},
    {u"datetime2", Takes::Fraction, 7},
    {u"datetimeoffset", Takes::Fraction, 7},
};

// ASCII only: any other letter ends the word, and the text is then refused as an unknown name or
// an unexpected mark.
bool WordCharacter(char16_t c) {
    return (AsciiLower(c) >= u'a' && AsciiLower(c) <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Reads the text one token at a time: a name, a number, a punctuation mark, with spaces between.
class Reader {
  public:
    explicit Reader(std::u16string_view text) : text_(text) {}

    bool AtEnd() {
        SkipSpaces();
        return next_ == text_.size();
    }
    // Moves past the mark only if it is the next one, so a caller can test for an optional comma
    // and go on when there is none.
    bool Take(char16_t mark) {
        SkipSpaces();
        if (next_ < text_.size() && text_[next_] == mark) {
            ++next_;
            return true;
        }
        return false;
    }
    // Empty when a mark or the end comes next. Callers need no separate test: an empty name
    // matches no rule and Number refuses an empty word.
    std::u16string_view Word() {
        SkipSpaces();
        const std::size_t start = next_;
        while (next_ < text_.size() && WordCharacter(text_[next_])) {
            ++next_;
        }
        return text_.substr(start, next_ - start);
    }

  private:
    // Only the space character counts: a tab or a line break stays in the way and gets the type
    // refused.
    void SkipSpaces() {
        while (next_ < text_.size() && text_[next_] == u' ') {
            ++next_;
        }
    }

    std::u16string_view text_;
    std::size_t next_ = 0;
};

// A whole number of at most six digits, or nothing.
std::optional<std::uint32_t> Number(std::u16string_view word) {
    // Six digits at most keep the sum below from overflowing 32 bits, while every limit in kTypes
    // has four or fewer. Leading zeros pass and are lost: 010 is read as 10.
    if (word.empty() || word.size() > 6) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (const char16_t c : word) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return number;
}

// Being noreturn, it lets the code after a failed check use `rule`, `n` and `scale` without
// testing them again.
[[noreturn]] void Refuse(std::u16string_view word) {
    throw InvalidCallError(Joined(
        {word,
         u" takes a SQL Server data type: a system type's name and what it takes in parentheses, "
         u"in range: a length (n) or (max) for char, varchar, nchar, nvarchar, binary, "
         u"varbinary; (p, s) for decimal and numeric; (n) for float, time, datetime2, "
         u"datetimeoffset (\"decimal(10, 2)\", \"nvarchar(max)\")"}));
}

}  // namespace

CompactText SqlTypeName(std::u16string_view type, std::u16string_view word) {
    // Spaces only inside: a type of the caller's with one before or after is a typo to hear of.
    if (type.empty() || type.front() == u' ' || type.back() == u' ') {
        Refuse(word);
    }
    Reader reader(type);
    const std::u16string_view name = reader.Word();
    const TypeRule* rule = nullptr;
    for (const TypeRule& known : kTypes) {
        if (SameNameCaseAside(known.name, name)) {
            rule = &known;
        }
    }
    if (rule == nullptr) {
        Refuse(word);
    }
    // A bare name is enough for every type, also for those that can take a length or precision:
    // «varchar» comes back as «varchar».
    if (reader.AtEnd()) {
        return CompactText(name);
    }
    // Something follows the name, and it can only be an opening parenthesis after a type that
    // takes one: «int(4)» and «varchar 10» both stop here.
    if (rule->takes == Takes::Nothing || !reader.Take(u'(')) {
        Refuse(word);
    }
    const std::u16string_view first = reader.Word();
    Text written(name);
    written += u'(';
    // Written in lower case whatever the caller's case, while the name keeps its own: «NVARCHAR(
    // MAX )» becomes «NVARCHAR(max)».
    if (rule->takes == Takes::LengthOrMax && SameNameCaseAside(first, u"max")) {
        written += u"max";
    } else {
        const std::optional<std::uint32_t> n = Number(first);
        const std::uint32_t least = rule->takes == Takes::Fraction ? 0 : 1;
        const std::uint32_t most = rule->takes == Takes::Fraction ? 7 : rule->most;
        // The test for no number comes first, as the others read it. nvarchar(4000) passes and
        // nvarchar(4001) does not; time(0) passes, but varchar(0) does not.
        if (!n || *n < least || *n > most) {
            Refuse(word);
        }
        written += WholeNumberText(*n);
        // The scale is optional and bounded by the precision just read: «decimal(10,2)» becomes
        // «decimal(10, 2)», and «decimal(2,3)» is refused. For other types the comma is left
        // unread, so that the check for the closing parenthesis refuses «float(10,2)».
        if (rule->takes == Takes::PrecisionScale && reader.Take(u',')) {
            const std::optional<std::uint32_t> scale = Number(reader.Word());
            if (!scale || *scale > *n) {
                Refuse(word);
            }
            written += u", ";
            written += WholeNumberText(*scale);
        }
    }
    // Nothing may follow the closing parenthesis, so extra text such as «varchar(10) NULL» cannot
    // pass along with a valid type.
    if (!reader.Take(u')') || !reader.AtEnd()) {
        Refuse(word);
    }
    written += u')';
    return CompactText(written);
}

}  // namespace kestrel
