#include "kestrel/expressions/SqlLiteral.h"

#include <array>
#include <cstdint>

#include "kestrel/model/Errors.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

namespace {

Text TwoDigits(unsigned number) {
    return Text{static_cast<char16_t>(u'0' + number / 10 % 10),
                static_cast<char16_t>(u'0' + number % 10)};
}

// "YYYY-DD-MM HH:NN": the day before the month.
Text DateLiteral(double oleDate) {
    const DateParts parts = SplitOleDate(oleDate);
    const auto year = static_cast<unsigned>(parts.year);
    return Joined({u"'", TwoDigits(year / 100), TwoDigits(year % 100), u"-", TwoDigits(parts.day),
                   u"-", TwoDigits(parts.month), u" ", TwoDigits(parts.hour), u":",
                   TwoDigits(parts.minute), u"'"});
}

// The text ToText gives a Byte, Integer or Long, made in place instead of in a text of its own.
void WriteWholeNumber(SqlWriter& writer, std::int32_t number) {
    std::array<char16_t, 11> text;  // the digits of 2^31 and a sign
    char16_t* first = text.data() + text.size();
    std::uint32_t magnitude =
        number < 0 ? 0 - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) {
        *--first = u'-';
    }
    writer.Write(
        std::u16string_view(first, static_cast<std::size_t>(text.data() + text.size() - first)));
}

void AppendStringLiteral(SqlWriter& writer, std::u16string_view text) {
    writer.Write(u'\'');
    for (std::size_t quote = text.find(u'\''); quote != std::u16string_view::npos;
         quote = text.find(u'\'')) {
        writer.Write(text.substr(0, quote + 1));
        writer.Write(u'\'');
        text.remove_prefix(quote + 1);
    }
    writer.Write(text);
    writer.Write(u'\'');
}

}  // namespace

SqlLiteral::SqlLiteral(Value v) : Node(NodeRole::Element), value_((Checked(v), std::move(v))) {}

const Value& SqlLiteral::Checked(const Value& v) {
    if (v.IsObject()) {
        throw InvalidCallError(
            Joined({u"v must be a value, not an object (got a '", kestrel::TypeName(v), u"')"}),
            u"SqlLiteral");
    }
    return v;
}

void SqlLiteral::AppendLiteral(SqlWriter& writer, const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Null:
            writer.Write(u"NULL");
            return;
        case ValueKind::Empty:
            writer.Write(u"''");
            return;
        case ValueKind::Date:
            writer.Write(DateLiteral(v.FloatingValue()));
            return;
        case ValueKind::Boolean:
            writer.Write(v.BooleanValue() ? u"true" : u"false");
            return;
        case ValueKind::String:
            AppendStringLiteral(writer, v.StringValue());
            return;
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            WriteWholeNumber(writer, static_cast<std::int32_t>(v.IntegerValue()));
            return;
        default:
            writer.Write(NumberLiteralText(v));
            return;
    }
}

void SqlLiteral::WriteSql(SqlWriter& writer) {
    AppendLiteral(writer, value_);
}

void WriteElementOrLiteral(SqlWriter& writer, const Value& item) {
    if (item.IsObject()) {
        Object* object = item.ObjectPointer();
        if (object != nullptr && writer.ElementIfAny(*object)) {
            return;
        }
        SqlLiteral::Checked(item);  // raises
    }
    SqlLiteral::AppendLiteral(writer, item);
}

}  // namespace kestrel
