#include "kestrel/model/SqlElement.h"

namespace kestrel {

void SqlElement::Describe(SqlWriter&) const {}

}  // namespace kestrel
