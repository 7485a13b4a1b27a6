#pragma once

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// Anything that writes itself as SQL.
class SqlElement : public virtual Object {
  public:
    virtual Text ToSql() = 0;
};

}  // namespace kestrel
