#include "kestrel/expressions/SqlKeyword.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlKeyword::WriteSql(SqlWriter& writer) {
    writer.Write(text_);
}

}  // namespace kestrel
