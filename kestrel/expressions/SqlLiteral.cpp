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

Text StringLiteral(const Text& text) {
    Text quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'\'';
    for (char16_t c : text) {
        quoted += c;
        if (c == u'\'') {
            quoted += u'\'';
        }
    }
    quoted += u'\'';
    return quoted;
}

}  // namespace

SqlLiteral::SqlLiteral(Value v) : value_(Checked(v)) {}

const Value& SqlLiteral::Checked(const Value& v) {
    if (v.IsObject()) {
        throw InvalidCallError(
            Joined({u"v must be a value, not an object (got a '", kestrel::TypeName(v), u"')"}),
            u"SqlLiteral");
    }
    return v;
}

Text SqlLiteral::LiteralSql(const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Null:
            return u"NULL";
        case ValueKind::Empty:
            return u"''";
        case ValueKind::Date:
            return DateLiteral(v.FloatingValue());
        case ValueKind::Boolean:
            return v.BooleanValue() ? u"true" : u"false";
        case ValueKind::String:
            return StringLiteral(v.StringValue());
        default:
            return ToText(v);
    }
}

Text SqlLiteral::ToSql() {
    return LiteralSql(value_);
}

void SqlLiteral::WriteSql(SqlWriter& writer) {
    writer.Append(LiteralSql(value_));
}

}  // namespace kestrel
