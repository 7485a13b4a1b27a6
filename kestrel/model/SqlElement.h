#pragma once

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

class SqlWriter;

// Anything that writes itself as SQL.
class SqlElement : public virtual Object {
  public:
    virtual Text ToSql() = 0;

    // Contributes this element's text to a rendering in progress. The library's own elements
    // schedule their parts on the writer so that depth costs no machine stack; any other element
    // is asked for its ToSql, whose text and errors are used unchanged.
    virtual void WriteSql(SqlWriter& writer);
};

}  // namespace kestrel
