#include "kestrel/model/Errors.h"

#include "kestrel/model/TextEncoding.h"

namespace kestrel {

KestrelError::KestrelError(std::int32_t number, Text description, Text source)
    : number_(number),
      description_(std::move(description)),
      source_(std::move(source)),
      what_(ToUtf8(description_)) {}

InvalidCallError::InvalidCallError(Text description, Text source)
    : KestrelError(kNumber, std::move(description), std::move(source)) {}

OverflowError::OverflowError() : KestrelError(kNumber, u"Overflow") {}

OutOfMemoryError::OutOfMemoryError() : KestrelError(kNumber, u"Out of memory") {}

TypeMismatchError::TypeMismatchError() : KestrelError(kNumber, u"Type mismatch") {}

ObjectNotSetError::ObjectNotSetError() : KestrelError(kNumber, u"Object variable not set") {}

InvalidUseOfNullError::InvalidUseOfNullError() : KestrelError(kNumber, u"Invalid use of Null") {}

}  // namespace kestrel
