// The SQL object's members of the analytic vocabulary: a window and the ends of its frames.
#include <cmath>
#include <limits>

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/relations/SqlCte.h"

namespace kestrel {
namespace {

// A count of rows of a frame: a whole number of any of the number types, from 0 to
// 2,147,483,647, written as a number in the text (T-SQL takes only an unsigned integer literal
// there).
std::int32_t FrameRows(const Value& given, std::u16string_view bound) {
    double number = -1;
    switch (given.Kind()) {
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            number = static_cast<double>(given.IntegerValue());
            break;
        case ValueKind::Currency:
            // Ten-thousandths of a unit.
            if (given.IntegerValue() % 10000 == 0) {
                number = static_cast<double>(given.IntegerValue() / 10000);
            }
            break;
        case ValueKind::Decimal: {
            const DecimalNumber& decimal = given.DecimalValue();
            if (decimal.scale == 0 && decimal.high == 0 &&
                decimal.low <=
                    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                number =
                    decimal.negative && decimal.low != 0 ? -1 : static_cast<double>(decimal.low);
            }
            break;
        }
        case ValueKind::Single:
        case ValueKind::Double:
            if (std::isfinite(given.FloatingValue()) &&
                std::floor(given.FloatingValue()) == given.FloatingValue()) {
                number = given.FloatingValue();
            }
            break;
        default:
            break;
    }
    if (number < 0 || number > std::numeric_limits<std::int32_t>::max()) {
        throw InvalidCallError(
            Joined({bound, u" takes a whole number of rows from 0 to 2147483647"}));
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace

Ref<SqlRelation> SQLStatic::With(std::u16string_view name, const Value& definition) {
    if (definition.IsArray()) {
        if (definition.ArrayValue().Bounds().size() != 1) {
            throw InvalidCallError(u"With takes a one-dimensional array of column names");
        }
        return MakeRef<SqlCte>(name, definition.ArrayValue());
    }
    if (!definition.IsObject()) {
        throw InvalidCallError(
            u"With takes a query (or set operation, or table) or an array of column names");
    }
    const Ref<SqlRelation> relation = As<SqlRelation>(definition.ObjectPointer());
    if (definition.ObjectPointer() != nullptr && !relation) {
        throw TypeMismatchError();
    }
    return MakeRef<SqlCte>(name, relation);
}

Ref<SqlWindow> SQLStatic::Window() {
    return MakeRef<SqlWindow>();
}

Ref<SqlFrameBound> SQLStatic::UnboundedPreceding() {
    return MakeRef<SqlFrameBound>(SqlFrameBound::Edge::UnboundedPreceding);
}

Ref<SqlFrameBound> SQLStatic::CurrentRow() {
    return MakeRef<SqlFrameBound>(SqlFrameBound::Edge::CurrentRow);
}

Ref<SqlFrameBound> SQLStatic::UnboundedFollowing() {
    return MakeRef<SqlFrameBound>(SqlFrameBound::Edge::UnboundedFollowing);
}

Ref<SqlFrameBound> SQLStatic::Preceding(const Value& rows) {
    return MakeRef<SqlFrameBound>(SqlFrameBound::Edge::Preceding, FrameRows(rows, u"Preceding"));
}

Ref<SqlFrameBound> SQLStatic::Following(const Value& rows) {
    return MakeRef<SqlFrameBound>(SqlFrameBound::Edge::Following, FrameRows(rows, u"Following"));
}

}  // namespace kestrel
