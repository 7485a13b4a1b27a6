/*
 * Turns the caller's SQL with its ? markers into a field that writes values between pieces of
 * text. Make splits the text, requires as many values as markers and checks each value before it
 * builds the node. Describe then alternates pieces and values, which relies on there being one
 * more piece than values, and ends with the alias.
 */
#include "kestrel/expressions/SqlRaw.h"

#include <string_view>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {
namespace {

// Each value the element it is, or a plain value that has a literal.
Value Checked(Value value) {
    if (!value.IsObject()) {
        CheckLiteral(value);  // an array has none
        return value;
    }
    if (value.ObjectPointer() == nullptr) {
        throw ObjectNotSetError();
    }
    Ref<SqlElement> element = As<SqlElement>(value.ObjectPointer());
    if (!element) {
        throw TypeMismatchError();
    }
    return Value(std::move(element));
}

bool Blank(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

Ref<SqlField> SqlRaw::Make(std::u16string_view text, ValueVector&& values) {
    if (Blank(text)) {
        throw InvalidCallError(u"Raw needs a text of SQL: it was given none");
    }
    ValueVector texts;
    Text piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'?') {
            piece += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'?') {
            piece += u'?';
            ++i;
        } else {
            texts.emplace_back(std::move(piece));
            piece.clear();
        }
    }
    // Added even when empty, as after a closing marker: Describe reads texts_.back() without a
    // check.
    texts.emplace_back(std::move(piece));
    const std::size_t markers = texts.size() - 1;
    if (markers != values.size()) {
        throw InvalidCallError(
            Joined({u"Raw's text has ", WholeNumberText(static_cast<std::int32_t>(markers)),
                    u" markers (?) for ", WholeNumberText(static_cast<std::int32_t>(values.size())),
                    u" values: give one value for each ?, and write ?? for a question mark"}));
    }
    for (Value& value : values) {
        value = Checked(std::move(value));
    }
    return MakeRef<SqlRaw>(std::move(texts), std::move(values));
}

void SqlRaw::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        out.Fixed(texts_[i].StringValue());
        const Value& value = values_[i];
        if (value.IsObject()) {
            // An element stands for a value: a query in its own parentheses, a field without its
            // alias.
            out.Part(value.ObjectPointer(), Place::Expression);
        } else {
            out.Literal(value);
        }
    }
    out.Fixed(texts_.back().StringValue());
    DescribeAlias(out, alias_, here);
}

// Built from the pieces already split, not through Make, which would need the text with its
// markers; this node keeps its own alias.
Ref<SqlField> SqlRaw::As(std::u16string_view alias) {
    return MakeRef<SqlRaw>(texts_, values_, CompactText(alias));
}

}  // namespace kestrel
