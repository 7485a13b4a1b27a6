#include "kestrel/render/Literals.h"

#include <cmath>
#include <cstdint>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

namespace {

void PutTwoDigits(SqlWriter& out, unsigned number) {
    out.Put(static_cast<char16_t>(u'0' + number / 10 % 10));
    out.Put(static_cast<char16_t>(u'0' + number % 10));
}

// 'YYYY-DD-MM HH:NN': the day before the month.
void PutDate(SqlWriter& out, double oleDate) {
    const DateParts parts = SplitOleDate(oleDate);
    const auto year = static_cast<unsigned>(parts.year);
    out.Put(u'\'');
    PutTwoDigits(out, year / 100);
    PutTwoDigits(out, year % 100);
    out.Put(u'-');
    PutTwoDigits(out, static_cast<unsigned>(parts.day));
    out.Put(u'-');
    PutTwoDigits(out, static_cast<unsigned>(parts.month));
    out.Put(u' ');
    PutTwoDigits(out, static_cast<unsigned>(parts.hour));
    out.Put(u':');
    PutTwoDigits(out, static_cast<unsigned>(parts.minute));
    out.Put(u'\'');
}

}  // namespace

void WriteStringLiteral(SqlWriter& out, std::u16string_view text) {
    std::size_t quote = text.find(u'\'');
    if (quote == std::u16string_view::npos) {
        out.PutQuoted(text);
        return;
    }
    out.Put(u'\'');
    for (; quote != std::u16string_view::npos; quote = text.find(u'\'')) {
        out.Put(text.substr(0, quote + 1));
        out.Put(u'\'');
        text.remove_prefix(quote + 1);
    }
    out.Put(text);
    out.Put(u'\'');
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
            out.Put(u"NULL");
            return;
        case ValueKind::Empty:
            out.Put(u"''");
            return;
        case ValueKind::Date:
            PutDate(out, value.FloatingValue());
            return;
        case ValueKind::Boolean:
            out.Put(value.BooleanValue() ? std::u16string_view(u"true") : u"false");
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
