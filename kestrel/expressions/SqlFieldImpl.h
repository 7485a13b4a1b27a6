#pragma once

#include <memory>

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A named column of a relation. It asks the relation for its alias (or name) each time it
// renders, so an alias given to the relation later shows.
class SqlFieldImpl final : public ComparableField {
  public:
    SqlFieldImpl(std::shared_ptr<SqlRelation>&& relation, Text&& name);
    SqlFieldImpl(std::shared_ptr<SqlRelation>&& relation, Text&& name, Text&& alias);

    Text TypeName() const override { return u"SqlFieldImpl"; }
    void WriteSql(SqlWriter& writer) override;

    std::shared_ptr<SqlField> As(Text alias) override;

    void DetachParts(ObjectParts& parts) override { parts.Add(std::move(relation_)); }

  private:
    std::shared_ptr<SqlRelation> relation_;
    Text name_;
    Text alias_;
};

}  // namespace kestrel
