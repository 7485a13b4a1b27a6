#include "kestrel/expressions/SqlWindowFunction.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void SqlWindowFunction::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    // The call is the window function's expression: an alias it has is the window function's
    // place to give, not the call's.
    out.Part(function_.get(), Place::Expression);
    out.Fixed(u" OVER ("sv);
    const SqlWindow& window = *window_;
    if (!window.Partition().empty()) {
        out.Fixed(u"PARTITION BY "sv);
        out.Items(window.Partition(), u", "sv, ItemRule::Element, Place::Expression);
    }
    if (!window.Order().empty()) {
        out.Fixed(window.Partition().empty() ? u"ORDER BY "sv : u" ORDER BY "sv);
        out.Items(window.Order(), u", "sv, ItemRule::Element, Place::Expression);
    }
    if (!window.FrameText().empty()) {
        out.Fixed(u" "sv);
        out.Name(window.FrameText());
    }
    out.Fixed(u")"sv);
    DescribeAlias(out, alias_, here);
}

Ref<SqlField> SqlWindowFunction::As(std::u16string_view alias) {
    return MakeRef<SqlWindowFunction>(function_, window_, CompactText(alias));
}

}  // namespace kestrel
