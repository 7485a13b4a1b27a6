#include "kestrel/relations/SqlTable.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlTable::WriteSql(SqlWriter& writer) {
    writer.Write(name_);
    if (!alias_.empty()) {
        writer.Write(u' ');
        writer.Write(alias_);
    }
}

std::u16string_view SqlTable::Qualifier(Text&) {
    return alias_.empty() ? name_ : alias_;
}

std::shared_ptr<SqlRelation> SqlTable::As(Text alias) {
    alias_ = std::move(alias);
    return Self();
}

}  // namespace kestrel
