#include "kestrel/relations/SqlTable.h"

#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

Text SqlTable::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlTable::WriteSql(SqlWriter& writer) {
    if (alias_.empty()) {
        writer.Append(name_);
    } else {
        writer.Append(Joined({name_, u" ", alias_}));
    }
}

std::shared_ptr<SqlRelation> SqlTable::As(Text alias) {
    alias_ = std::move(alias);
    return SharedFromThis<SqlRelation>(this);
}

}  // namespace kestrel
