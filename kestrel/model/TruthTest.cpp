/*
 * Reduces a value to a bool by testing its stored number against zero, with no conversion from
 * text or dates.
 */
#include "kestrel/model/TruthTest.h"

#include "kestrel/model/Errors.h"

namespace kestrel {

bool IsTrue(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Empty:
            return false;
        case ValueKind::Boolean:
            return value.BooleanValue();
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
        case ValueKind::Currency:
            return value.IntegerValue() != 0;
        case ValueKind::Single:
        case ValueKind::Double:
            return value.FloatingValue() != 0;
        case ValueKind::Decimal:
            // Scale and sign play no part: 0.00 and a negative zero are both false, as the
            // magnitude alone counts.
            return value.DecimalValue().high != 0 || value.DecimalValue().low != 0;
        default:
            throw TypeMismatchError();
    }
}

}  // namespace kestrel
