#include "kestrel/expressions/SqlArithmetic.h"

#include <algorithm>
#include <array>

#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

constexpr std::array<std::u16string_view, 5> kWords = {u"Plus", u"Minus", u"Times", u"DividedBy",
                                                       u"Modulo"};
constexpr std::array<std::u16string_view, 5> kSpaced = {u" + ", u" - ", u" * ", u" / ", u" % "};

}  // namespace

std::u16string_view ArithmeticWord(ArithmeticOperator op) {
    return kWords[static_cast<std::size_t>(op)];
}

SqlArithmetic::SqlArithmetic(Ref<SqlElement> left, ArithmeticOperator op, Value right,
                             CompactText alias)
    : ExpressionNode(Kind::Arithmetic, std::move(alias)),
      left_(std::move(left)),
      right_(std::move(right)) {
    variety_ = static_cast<std::uint8_t>(op);
    caseLevel_ = std::max(CaseLevelOf(left_.get()), CaseLevelOf(right_));
}

void SqlArithmetic::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    out.Fixed(u"("sv);
    out.Part(left_.get(), Place::Expression);
    out.Fixed(kSpaced[variety_]);
    DescribeOperand(out, right_, Place::Expression);
    out.Fixed(u")"sv);
    DescribeAlias(out, here);
}

Ref<SqlField> SqlArithmetic::As(std::u16string_view alias) {
    return MakeRef<SqlArithmetic>(left_, Op(), right_, CompactText(alias));
}

Ref<SqlElement> SqlArithmetic::Bare() {
    if (alias_.empty()) {
        return Ref<SqlElement>(this);
    }
    return MakeRef<SqlArithmetic>(left_, Op(), right_);
}

}  // namespace kestrel
