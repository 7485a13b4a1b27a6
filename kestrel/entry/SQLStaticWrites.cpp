// The writes on the SQL object: INSERT, UPDATE, DELETE, the items of their OUTPUT, and an insert
// cut into batches that one request each carries.
#include <algorithm>
#include <cmath>

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/statements/SqlDelete.h"
#include "kestrel/statements/SqlInsert.h"
#include "kestrel/statements/SqlMerge.h"
#include "kestrel/statements/SqlOutputColumn.h"
#include "kestrel/statements/SqlUpdate.h"

namespace kestrel {
namespace {

// A count of rows for a batch: a whole number from 1 to 1,000.
std::size_t BatchRows(const Value& given, std::size_t columns) {
    if (given.IsEmpty()) {
        const std::size_t fit =
            SqlWriter::kMostPositionalParameters / std::max<std::size_t>(columns, 1);
        return std::clamp<std::size_t>(fit, 1, SqlInsert::kMostRows);
    }
    double rows = 0;
    switch (given.Kind()) {
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            rows = static_cast<double>(given.IntegerValue());
            break;
        case ValueKind::Single:
        case ValueKind::Double:
            rows = given.FloatingValue();
            break;
        case ValueKind::Null:
            throw InvalidUseOfNullError();
        default:
            throw TypeMismatchError();
    }
    if (!(rows >= 1 && rows <= static_cast<double>(SqlInsert::kMostRows)) ||
        std::floor(rows) != rows) {
        throw InvalidCallError(u"Batches takes a whole number of rows from 1 to 1000 a batch");
    }
    return static_cast<std::size_t>(rows);
}

}  // namespace

Ref<SqlInsert> SQLStatic::InsertInto(Ref<SqlRelation> table) {
    return MakeRef<SqlInsert>(WriteStatement::TableOf(std::move(table), u"InsertInto"));
}

Ref<SqlUpdate> SQLStatic::Update(Ref<SqlRelation> table) {
    return MakeRef<SqlUpdate>(WriteStatement::TableOf(std::move(table), u"Update"));
}

Ref<SqlDelete> SQLStatic::DeleteFrom(Ref<SqlRelation> table) {
    return MakeRef<SqlDelete>(WriteStatement::TableOf(std::move(table), u"DeleteFrom"));
}

Ref<SqlMerge> SQLStatic::Merge(Ref<SqlRelation> table) {
    return MakeRef<SqlMerge>(WriteStatement::TableOf(std::move(table), u"Merge"));
}

Ref<SqlElement> SQLStatic::Inserted(std::u16string_view column) {
    return MakeRef<SqlOutputColumn>(SqlOutputColumn::Source::Inserted, column);
}

Ref<SqlElement> SQLStatic::Deleted(std::u16string_view column) {
    return MakeRef<SqlOutputColumn>(SqlOutputColumn::Source::Deleted, column);
}

Ref<SqlElement> SQLStatic::MergeAction() {
    return MakeRef<SqlOutputColumn>();
}

std::vector<Ref<SqlInsert>> SQLStatic::Batches(Ref<SqlInsert> insert, const Value& rows) {
    if (!insert) {
        throw ObjectNotSetError();
    }
    if (insert->FromQuery()) {
        throw InvalidCallError(
            u"Batches takes an insert of Values rows: the rows of a query go in one statement");
    }
    const std::size_t size = BatchRows(rows, insert->ColumnCount());
    std::vector<Ref<SqlInsert>> batches;
    const std::size_t total = insert->RowCount();
    for (std::size_t first = 0; first < total; first += size) {
        batches.push_back(insert->Batch(first, std::min(size, total - first)));
    }
    return batches;
}

}  // namespace kestrel
