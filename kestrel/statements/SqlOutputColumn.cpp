/*
 * Keeps one OUTPUT item as a source tag in variety_ plus a column name, and writes it by two
 * routes. A write's OUTPUT clause calls DescribeItem directly, while general rendering goes
 * through Describe, which lets the item pass only when it is the root.
 */
#include "kestrel/statements/SqlOutputColumn.h"

#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

SqlOutputColumn::SqlOutputColumn(Source source, std::u16string_view column)
    : ElementNode(Kind::OutputColumn), column_(column) {
    // Action has no column, so it is built by the constructor without arguments, which leaves
    // column_ empty.
    assert(source != Source::Action);
    if (column.empty()) {
        throw InvalidCallError(source == Source::Inserted
                                   ? u"Inserted needs the name of a column (or \"*\")"
                                   : u"Deleted needs the name of a column (or \"*\")");
    }
    variety_ = static_cast<std::uint8_t>(source);
}

void SqlOutputColumn::DescribeItem(SqlWriter& out) const {
    switch (From()) {
        case Source::Inserted:
            out.Fixed(u"INSERTED."sv);
            out.Name(column_);
            return;
        case Source::Deleted:
            out.Fixed(u"DELETED."sv);
            out.Name(column_);
            return;
        case Source::Action:
            out.Fixed(u"$action"sv);
            return;
    }
}

void SqlOutputColumn::Describe(SqlWriter& out) const {
    if (!out.IsRoot(*this)) {
        throw InvalidCallError(
            u"SQL.Inserted, SQL.Deleted and SQL.MergeAction stand only in a write's Output: SQL "
            u"Server knows them nowhere else");
    }
    DescribeItem(out);
}

}  // namespace kestrel
