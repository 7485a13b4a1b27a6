#include "kestrel/render/Literals.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// Whether `text` holds a quote. Most literals are a few characters and hold none: looked for
// four characters at a time, a short one costs a few word operations instead of a loop.
bool HoldsQuote(std::u16string_view text) {
    if (text.size() < 4) {
        return text.find(u'\'') != std::u16string_view::npos;
    }
    // After the exclusive or, a quote is a character of zero, and (w - ones) & ~w & highs is
    // not zero exactly when w holds a zero character.
    constexpr std::uint64_t kOnes = 0x0001'0001'0001'0001;
    constexpr std::uint64_t kHighs = 0x8000'8000'8000'8000;
    constexpr std::uint64_t kQuotes = 0x0027'0027'0027'0027;
    const auto quoteIn = [](const char16_t* four) {
        std::uint64_t word;
        std::memcpy(&word, four, sizeof word);
        word ^= kQuotes;
        return ((word - kOnes) & ~word & kHighs) != 0;
    };
    const char16_t* last = text.data() + text.size() - 4;
    for (const char16_t* four = text.data(); four < last; four += 4) {
        if (quoteIn(four)) {
            return true;
        }
    }
    return quoteIn(last);  // the last four, which may overlap those before
}

// The rare literal that holds quotes, kept apart so that writing the others saves no registers
// for it.
[[gnu::noinline]] void WriteQuotesDoubled(SqlWriter& out, std::u16string_view text) {
    out.Put(u'\'');
    for (std::size_t quote = text.find(u'\''); quote != std::u16string_view::npos;
         quote = text.find(u'\'')) {
        out.Put(text.substr(0, quote + 1));
        out.Put(u'\'');
        text.remove_prefix(quote + 1);
    }
    out.Put(text);
    out.Put(u'\'');
}

// A long one may be repeated past the limit: a measurer counts it from what it learned of the
// text before.
[[gnu::noinline]] void WriteLongStringLiteral(SqlWriter& out, std::u16string_view text) {
    if (out.Measuring()) {
        out.CountStringLiteral(text);
    } else if (text.find(u'\'') != std::u16string_view::npos) {
        out.WritingInShortPieces(2 * text.size() + 2);  // at most this long
        WriteQuotesDoubled(out, text);
    } else {
        out.PutQuoted(text);
    }
}

void PutTwoDigits(SqlWriter& out, unsigned number) {
    out.Put(static_cast<char16_t>(u'0' + number / 10 % 10));
    out.Put(static_cast<char16_t>(u'0' + number % 10));
}

// Each part of a date in two digits (the year in four), after the separator before it.
void PutDateParts(SqlWriter& out, std::initializer_list<std::pair<char16_t, unsigned>> parts) {
    for (const auto& [separator, number] : parts) {
        if (separator != 0) {
            out.Put(separator);
        }
        PutTwoDigits(out, number);
    }
}

// 'YYYY-DD-MM HH:NN': the day before the month.
void PutDate(SqlWriter& out, double oleDate) {
    const DateParts parts = SplitOleDate(oleDate);
    const auto year = static_cast<unsigned>(parts.year);
    PutDateParts(out, {{u'\'', year / 100},
                       {0, year % 100},
                       {u'-', parts.day},
                       {u'-', parts.month},
                       {u' ', parts.hour},
                       {u':', parts.minute}});
    out.Put(u'\'');
}

// 'YYYY-MM-DDTHH:NN:SS', as ISO 8601 (style 126) writes it.
void PutIsoDate(SqlWriter& out, double oleDate) {
    const DateParts parts = SplitOleDate(oleDate);
    const auto year = static_cast<unsigned>(parts.year);
    PutDateParts(out, {{u'\'', year / 100},
                       {0, year % 100},
                       {u'-', parts.month},
                       {u'-', parts.day},
                       {u'T', parts.hour},
                       {u':', parts.minute},
                       {u':', parts.second}});
    out.Put(u'\'');
}

}  // namespace

void WriteInlineLiteral(SqlWriter& out, const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Boolean:
            out.Put(value.BooleanValue() ? u"CAST(1 AS bit)"sv : u"CAST(0 AS bit)"sv);
            return;
        case ValueKind::Date:
            out.Put(u"CONVERT(datetime2, "sv);
            PutIsoDate(out, value.FloatingValue());
            out.Put(u", 126)"sv);
            return;
        case ValueKind::String:
        case ValueKind::Empty:
            // A text travels as Unicode when it is a parameter: inline too.
            out.Put(u'N');
            WriteLiteral(out, value);
            return;
        default:
            WriteLiteral(out, value);
            return;
    }
}

void WriteStringLiteral(SqlWriter& out, std::u16string_view text) {
    if (text.size() > SqlWriter::kLongPiece) [[unlikely]] {
        WriteLongStringLiteral(out, text);
        return;
    }
    if (HoldsQuote(text)) {
        WriteQuotesDoubled(out, text);
        return;
    }
    out.PutQuoted(text);
}

void CheckLiteral(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Date:
            SplitOleDate(value.FloatingValue());
            return;
        case ValueKind::Single:
        case ValueKind::Double:
            if (!std::isfinite(value.FloatingValue())) {
                throw OverflowError();
            }
            return;
        case ValueKind::Array:
            throw TypeMismatchError();
        default:
            return;
    }
}

void RefuseObjectLiteral(const Value& value) {
    throw InvalidCallError(
        Joined({u"v must be a value, not an object (got a '", TypeName(value), u"')"}),
        u"SqlLiteral");
}

void WriteLiteral(SqlWriter& out, const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Null:
            out.Put(u"NULL"sv);
            return;
        case ValueKind::Empty:
            out.Put(u"''"sv);
            return;
        case ValueKind::Date:
            PutDate(out, value.FloatingValue());
            return;
        case ValueKind::Boolean:
            out.Put(value.BooleanValue() ? u"true"sv : u"false"sv);
            return;
        case ValueKind::String:
            WriteStringLiteral(out, value.StringValue());
            return;
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            out.Put(WholeNumberDigits(value.IntegerValue()).View());
            return;
        default:
            out.Put(NumberLiteralText(value));
            return;
    }
}

}  // namespace kestrel
