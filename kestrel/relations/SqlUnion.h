#pragma once

#include <memory>

#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/RelationForwarding.h"

namespace kestrel {

// UNION or UNION ALL of two relations. It has no name, so its fields need it aliased.
class SqlUnion final : public RelationForwarding {
  public:
    SqlUnion(std::shared_ptr<SqlRelation> left, std::shared_ptr<SqlRelation> right, bool all);

    Text TypeName() const override { return u"SqlUnion"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;

    Text Alias() override { return alias_; }
    // Always raises, aliased or not.
    Text Name() override;
    std::shared_ptr<SqlRelation> As(Text alias) override;
    std::u16string_view Qualifier(Text& scratch) override;

    void DetachParts(ObjectParts& parts) override {
        parts.Add(std::move(left_));
        parts.Add(std::move(right_));
    }

  private:
    std::shared_ptr<SqlRelation> left_;
    std::shared_ptr<SqlRelation> right_;
    bool all_;
    Text alias_;
};

}  // namespace kestrel
