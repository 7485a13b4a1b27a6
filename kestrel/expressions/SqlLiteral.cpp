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

void AppendStringLiteral(Text& out, const Text& text) {
    out.reserve(out.size() + text.size() + 2);
    out += u'\'';
    std::size_t from = 0;
    for (std::size_t quote = text.find(u'\''); quote != Text::npos;
         quote = text.find(u'\'', quote + 1)) {
        out.append(text, from, quote + 1 - from);
        out += u'\'';
        from = quote + 1;
    }
    out.append(text, from);
    out += u'\'';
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

void SqlLiteral::AppendLiteral(Text& out, const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Null:
            out += u"NULL";
            return;
        case ValueKind::Empty:
            out += u"''";
            return;
        case ValueKind::Date:
            out += DateLiteral(v.FloatingValue());
            return;
        case ValueKind::Boolean:
            out += v.BooleanValue() ? u"true" : u"false";
            return;
        case ValueKind::String:
            AppendStringLiteral(out, v.StringValue());
            return;
        default:
            out += ToText(v);
            return;
    }
}

void SqlLiteral::WriteSql(SqlWriter& writer) {
    AppendLiteral(writer.Output(), value_);
}

void WriteElementOrLiteral(SqlWriter& writer, const Value& item) {
    if (Object* object = item.ObjectPointer()) {
        if (writer.ElementIfAny(*object)) {
            return;
        }
    }
    SqlLiteral::AppendLiteral(writer.Output(), SqlLiteral::Checked(item));
}

}  // namespace kestrel
