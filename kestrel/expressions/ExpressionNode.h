#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

// An expression of the library beyond a column and a call (arithmetic, CASE, CAST, COLLATE): a
// field in every respect, over `Interface` (SqlField, or SqlCase for a CASE). A comparison made
// on one holds the expression without its alias: the comparisons are the original operations,
// whose operands ToSql writes as written, and AS has no place inside a condition.
template <class Interface>
class ExpressionNode : public Interface {
  public:
    Text ToSql() final { return SqlWriter::Render(*this); }
    Ref<SqlCondition> Eq(Value other) final {
        return ExpressionsImpl::EqualityOrNull(*Bare(), Operator::Equal, Operator::Is,
                                               std::move(other));
    }
    Ref<SqlCondition> NotEq(Value other) final {
        return ExpressionsImpl::EqualityOrNull(*Bare(), Operator::NotEqual, Operator::IsNot,
                                               std::move(other));
    }
    Ref<SqlCondition> Lt(Value other) final {
        return ExpressionsImpl::Compare(*Bare(), Operator::Less, std::move(other));
    }
    Ref<SqlCondition> Gt(Value other) final {
        return ExpressionsImpl::Compare(*Bare(), Operator::Greater, std::move(other));
    }
    Ref<SqlCondition> Lte(Value other) final {
        return ExpressionsImpl::Compare(*Bare(), Operator::LessOrEqual, std::move(other));
    }
    Ref<SqlCondition> Gte(Value other) final {
        return ExpressionsImpl::Compare(*Bare(), Operator::GreaterOrEqual, std::move(other));
    }
    Ref<SqlCondition> Like(Value other) final {
        return ExpressionsImpl::Pattern(*Bare(), Operator::Like, other);
    }
    Ref<SqlCondition> NotLike(Value other) final {
        return ExpressionsImpl::Pattern(*Bare(), Operator::NotLike, other);
    }
    Ref<SqlCondition> In(ValueArray list) final {
        return ExpressionsImpl::Membership(
            *Bare(), Operator::In, Utils::ArgumentsOf(std::move(list)), EmptyList::MatchesNothing);
    }
    Ref<SqlCondition> NotIn(ValueArray list) final {
        return ExpressionsImpl::Membership(*Bare(), Operator::NotIn,
                                           Utils::ArgumentsOf(std::move(list)),
                                           EmptyList::MatchesEverything);
    }

    const CompactText& AliasName() const noexcept { return alias_; }
    // How deep CASE expressions nest within this one (itself included, for a CASE).
    std::uint8_t CaseLevel() const noexcept { return caseLevel_; }

  protected:
    ExpressionNode(Kind kind, CompactText alias) noexcept
        : Interface(kind), alias_(std::move(alias)) {}
    // This expression without its alias (itself when it has none).
    virtual Ref<SqlElement> Bare() = 0;
    // " AS alias" where SQL has an alias (`here`), as a field writes it.
    void DescribeAlias(SqlWriter& out, Place here) const {
        if (!alias_.empty() && (here == Place::AsWritten || here == Place::SelectItem)) {
            out.Fixed(u" AS ");
            out.Name(alias_);
        }
    }

    const CompactText alias_;
    std::uint8_t caseLevel_ = 0;
};

}  // namespace kestrel
