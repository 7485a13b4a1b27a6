#include "kestrel/expressions/SqlCollation.h"

#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

bool Letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

CompactText SqlCollation::CollationName(std::u16string_view name) {
    // Every collation SQL Server has (Windows and SQL ones, Latin1_General_100_CI_AS_SC_UTF8)
    // is so named; anything else after COLLATE would be another token of the statement.
    bool sound = !name.empty() && name.size() <= 128 && Letter(name.front());
    for (const char16_t c : name) {
        sound = sound && (Letter(c) || (c >= u'0' && c <= u'9') || c == u'_');
    }
    if (!sound) {
        throw InvalidCallError(
            u"Collate takes a collation's name: a letter, then letters, digits and _ "
            u"(Latin1_General_CI_AI), at most 128 characters");
    }
    return CompactText(name);
}

SqlCollation::SqlCollation(Ref<SqlElement> operand, CompactText name, CompactText alias)
    : ExpressionNode(Kind::Collation, std::move(alias)),
      operand_(std::move(operand)),
      name_(std::move(name)) {
    caseLevel_ = CaseLevelOf(operand_.get());
}

void SqlCollation::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    out.Part(operand_.get(), Place::Expression);
    out.Fixed(u" COLLATE "sv);
    out.Name(name_);
    DescribeAlias(out, here);
}

Ref<SqlField> SqlCollation::As(std::u16string_view alias) {
    return MakeRef<SqlCollation>(operand_, name_, CompactText(alias));
}

Ref<SqlElement> SqlCollation::Bare() {
    if (alias_.empty()) {
        return Ref<SqlElement>(this);
    }
    return MakeRef<SqlCollation>(operand_, name_);
}

}  // namespace kestrel
