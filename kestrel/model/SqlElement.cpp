#include "kestrel/model/SqlElement.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlElement::WriteSql(SqlWriter& writer) {
    writer.Append(ToSql());
}

}  // namespace kestrel
