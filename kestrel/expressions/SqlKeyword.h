#pragma once

#include "kestrel/model/SqlElement.h"

namespace kestrel {

// A fixed piece of SQL, written unchanged.
class SqlKeyword final : public SqlElement {
  public:
    explicit SqlKeyword(Text text) : text_(std::move(text)) {}

    Text TypeName() const override { return u"SqlKeyword"; }
    Text ToSql() override { return text_; }
    void WriteSql(SqlWriter& writer) override;

  private:
    Text text_;
};

}  // namespace kestrel
