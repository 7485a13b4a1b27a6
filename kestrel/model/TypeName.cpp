/*
 * Maps a value's kind to a fixed name, except for two kinds that look inside the value: an object
 * names itself, and an array is named after its declared element type.
 */
#include "kestrel/model/TypeName.h"

#include "kestrel/model/ValueArray.h"

namespace kestrel {

Text TypeName(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Empty:
            return u"Empty";
        case ValueKind::Null:
            return u"Null";
        case ValueKind::Boolean:
            return u"Boolean";
        case ValueKind::Byte:
            return u"Byte";
        case ValueKind::Integer:
            return u"Integer";
        case ValueKind::Long:
            return u"Long";
        case ValueKind::Single:
            return u"Single";
        case ValueKind::Double:
            return u"Double";
        case ValueKind::Currency:
            return u"Currency";
        case ValueKind::Decimal:
            return u"Decimal";
        case ValueKind::Date:
            return u"Date";
        case ValueKind::String:
            return u"String";
        case ValueKind::Error:
            return u"Error";
        case ValueKind::Object:
            // The null reference is also of kind Object, so it has to be tested before the call.
            return value.ObjectValue() ? value.ObjectValue()->TypeName() : Text(u"Nothing");
        case ValueKind::Array:
            // An array declared as String gives "String()", whatever kinds its elements hold.
            return Text(value.ArrayValue().ElementTypeName()) + u"()";
    }
    return u"Unknown";
}

}  // namespace kestrel
