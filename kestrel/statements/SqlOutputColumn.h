#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/CompactText.h"

namespace kestrel {

// «INSERTED.column», «DELETED.column» or «$action»: what a write's OUTPUT clause returns. T-SQL
// knows them nowhere else, so written as a part of anything but a write's OUTPUT it raises
// InvalidCallError; alone (its ToSql) it writes its text.
class SqlOutputColumn final : public ElementNode {
  public:
    enum class Source : std::uint8_t { Inserted, Deleted, Action };

    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::OutputColumn;
    }
    // A column of INSERTED or DELETED; an empty name raises InvalidCallError.
    SqlOutputColumn(Source source, std::u16string_view column);
    // $action.
    SqlOutputColumn() noexcept : ElementNode(Kind::OutputColumn) {
        variety_ = static_cast<std::uint8_t>(Source::Action);
    }

    Source From() const noexcept { return static_cast<Source>(variety_); }
    // Its text, for the OUTPUT clause that holds it.
    void DescribeItem(SqlWriter& out) const;

  private:
    void Describe(SqlWriter& out) const override;

    CompactText column_;
};

}  // namespace kestrel
