#include "kestrel/expressions/SqlLiteral.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/ToText.h"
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
        default:
            writer.Write(ToText(v));
            return;
    }
}

void SqlLiteral::WriteSql(SqlWriter& writer) {
    AppendLiteral(writer, value_);
}

void WriteElementOrLiteral(SqlWriter& writer, const Value& item) {
    if (Object* object = item.ObjectPointer()) {
        if (writer.ElementIfAny(*object)) {
            return;
        }
    }
    SqlLiteral::AppendLiteral(writer, SqlLiteral::Checked(item));
}

}  // namespace kestrel
