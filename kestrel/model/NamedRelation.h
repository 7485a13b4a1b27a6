#pragma once

#include <string_view>

#include "kestrel/model/CompactText.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// A relation of the library: its alias, which As changes in place, and a table's name. The
// writer reads what a table's or join's fields are qualified by straight from here: most of a
// statement's text is qualified columns, and the call it saves costs more than the copy.
class NamedRelation : public SqlRelation {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        const Kind kind = object.GetKind();
        return kind == Kind::Table || kind == Kind::Join || kind == Kind::Query ||
               kind == Kind::Union || kind == Kind::Cte;
    }
    // The alias, or the name when the alias is empty (empty when it has neither).
    const CompactText& QualifierText() const noexcept { return alias_.empty() ? name_ : alias_; }
    std::u16string_view Qualifier(Text&) override { return QualifierText(); }

  protected:
    explicit NamedRelation(Kind kind) noexcept : SqlRelation(kind) {}
    NamedRelation(Kind kind, std::u16string_view name) : SqlRelation(kind), name_(name) {}

    CompactText alias_;
    CompactText name_;  // a table's; the others have none
};

}  // namespace kestrel
