#include "kestrel/render/SqlWriter.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ToText.h"
#include "kestrel/render/GeneralWriter.h"
#include "kestrel/render/Literals.h"
#include "kestrel/render/WithClause.h"

namespace kestrel {

namespace {

// Empty is written as the empty string, and so it travels.
Value SentValue(const Value& value) {
    return value.IsEmpty() ? Value(u"") : value;
}

// Room for the values of a typical statement, made by the first: one allocation for them all.
constexpr std::size_t kFirstValues = 8;

}  // namespace

std::size_t SqlWriter::ValueContentHash::operator()(const Value& value) const noexcept {
    std::size_t content = 0;
    switch (value.Kind()) {
        case ValueKind::String:
            content = std::hash<std::u16string_view>{}(value.StringValue());
            break;
        case ValueKind::Single:
        case ValueKind::Double:
        case ValueKind::Date:
            content =
                std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(value.FloatingValue()));
            break;
        case ValueKind::Decimal:
            content = std::hash<std::uint64_t>{}(value.DecimalValue().low);
            break;
        default:
            content = std::hash<std::int64_t>{}(value.IntegerValue());
            break;
    }
    return content ^ static_cast<std::size_t>(value.Kind());
}

bool SqlWriter::SameValueContent::operator()(const Value& a, const Value& b) const noexcept {
    return SameContent(a, b);
}

namespace {

[[noreturn, gnu::noinline]] void RaiseMostParameters(bool positional) {
    throw InvalidCallError(
        positional ? u"SQL Server takes at most 2100 parameters in one request, and a command with "
                     u"\"?\" sent by the provider (sp_prepexec, which takes three of them) carries "
                     u"at most 2097: this statement needs more. Split it (an insert's rows with "
                     u"SQL.Batches), or compile it with style 2 (values written inline) for "
                     u"trusted values"
                   : u"SQL Server takes at most 2100 parameters in one request, and sp_executesql "
                     u"(whose statement and parameter list take two of them) carries at most "
                     u"2098: this statement needs more. Split it (an insert's rows with "
                     u"SQL.Batches), or compile it with style 2 (values written inline) for "
                     u"trusted values");
}

void RefusePastMostParameters(std::uint32_t count, bool positional) {
    if (count >
        (positional ? SqlWriter::kMostPositionalParameters : SqlWriter::kMostNumberedParameters)) {
        RaiseMostParameters(positional);
    }
}

}  // namespace

// Inlined into each entry point: a plain rendering pays for no call of its own.
[[gnu::always_inline]] inline Text SqlWriter::Write(const SqlElement& root, std::size_t longest,
                                                    std::size_t repeatedBeforeMeasuring,
                                                    const Placeholders* style,
                                                    std::vector<Value>* values, Place place) {
    bool tooDeep = false;
    {
        SqlWriter writer(root, place, longest, style, values);
        writer.bound_ = std::min(longest, repeatedBeforeMeasuring);
        writer.Bound();
        if (writer.WritePlain()) [[likely]] {
            return writer.TakeText();
        }
        // What it kept, and what the pieces of a list it was in kept after it gave up, go.
        if (values != nullptr) {
            values->resize(writer.valuesBefore_);
        }
        tooDeep = writer.tooDeep_;
    }
    return WriteGeneral(root, place, longest, std::min(longest, repeatedBeforeMeasuring), style,
                        values, tooDeep);
}

Text SqlWriter::Render(const SqlElement& root, std::size_t longest,
                       std::size_t repeatedBeforeMeasuring) {
    try {
        return Write(root, longest, repeatedBeforeMeasuring, nullptr, nullptr, Place::AsWritten);
    } catch (const WithClauseNeeded&) {
        return WriteWithClause(root, Place::AsWritten, nullptr, nullptr, longest,
                               repeatedBeforeMeasuring);
    }
}

Text SqlWriter::RenderAt(const SqlElement& root, Place place) {
    try {
        return Write(root, kLongestText, kRepeatedBeforeMeasuring, nullptr, nullptr, place);
    } catch (const WithClauseNeeded&) {
        return WriteWithClause(root, place, nullptr, nullptr, kLongestText,
                               kRepeatedBeforeMeasuring);
    }
}

Text SqlWriter::Compile(const SqlElement& root, Placeholders style, std::vector<Value>& values,
                        std::size_t longest, std::size_t repeatedBeforeMeasuring) {
    // A relation is sent as a statement; anything else is a piece of one, an expression.
    const Place place =
        Answers(const_cast<SqlElement*>(&root), Interface::Relation) && !root.IsForeign()
            ? Place::Statement
            : Place::Expression;
    try {
        return Write(root, longest, repeatedBeforeMeasuring, &style, &values, place);
    } catch (const WithClauseNeeded&) {
        values.clear();  // the values of the text given up
        return WriteWithClause(root, place, &style, &values, longest, repeatedBeforeMeasuring);
    }
}

SqlWriter::SqlWriter(const Object& root, Place place, std::size_t longest,
                     const Placeholders* style, std::vector<Value>* values)
    : longest_(longest),
      bound_(longest),
      valuesAside_(style != nullptr),
      style_(style),
      values_(values),
      valuesBefore_(values != nullptr ? values->size() : 0),
      root_(&root),
      rootPlace_(place),
      place_(place),
      base_(first_),
      next_(first_),
      end_(first_) {}

SqlWriter::~SqlWriter() = default;

bool SqlWriter::WritePlain() {
    try {
        Statement();
    } catch (...) {
        // What the plain writer raised after it gave up may not be what the statement raises
        // first: the general writer finds that.
        if (road_ != Road::GaveUp) {
            throw;
        }
    }
    return road_ == Road::Plain;
}

void SqlWriter::Bail() {
    assert(road_ == Road::Plain);
    road_ = Road::GaveUp;
    depth_ = kAside;
    valuesAside_ = true;
    ClosePieces();
}

void SqlWriter::PastBound() {
    if (road_ == Road::Plain) {
        Bail();  // the general writer measures the whole first
    } else if (general_ != nullptr && general_->FirstTry()) {
        General::GiveUp();
    }
}

void SqlWriter::Unwritable(const Object& part) {
    if (part.IsForeign()) {
        Bail();  // a client's: asked once, by the general writer
        return;
    }
    throw TypeMismatchError();  // one of the library's objects that writes no SQL
}

bool SqlWriter::MayAskClient() {
    if (general_ == nullptr) {
        if (road_ == Road::Plain) {
            Bail();
        }
        return false;
    }
    if (general_->FirstTry()) {
        General::GiveUp();
    }
    return true;
}

void SqlWriter::ItemValue(const Value& item, ItemRule rule, Place place) {
    switch (rule) {
        case ItemRule::ElementOrLiteral:
            WriteValue(LiteralValue(item));
            return;
        case ItemRule::FieldOrRawText:
            if (item.Kind() == ValueKind::String) {
                Put(item.StringValue());
            } else if (!item.IsNull() && !item.IsEmpty()) {
                Put(ToText(item));
            }
            return;
        case ItemRule::Element:
            if (!item.IsObject()) {
                throw TypeMismatchError();
            }
            Part(item.ObjectPointer(), place);  // the null object: ObjectNotSetError
            return;
    }
}

Text SqlWriter::TakeText() {
    if (base_ == first_) {
        return Text(first_, Written());
    }
    out_.resize(Written());
    return std::move(out_);
}

void SqlWriter::TooLong() {
    throw OutOfMemoryError();
}

void SqlWriter::Count(std::size_t size) {
    counted_ += size;
    if (Written() > longest_) {
        TooLong();
    }
    Bound();
}

void SqlWriter::Bound(std::size_t size) {
    // Less than the room when the bound is nearer, so that Put finds a text too long where it
    // would pass it. A first buffer is never longer than a long piece: a typical statement
    // never comes here again.
    const std::size_t room =
        std::min(Capacity() - static_cast<std::size_t>(next_ - base_), bound_ - Written());
    end_ = next_ + std::min(room, std::max(size, kLongPiece));
}

bool SqlWriter::Grow(std::size_t size) {
    if (road_ == Road::GaveUp) {
        return true;
    }
    const std::size_t written = Written();
    if (size > bound_ - written) {
        PastBound();
        if (road_ == Road::GaveUp) {
            return true;
        }
        TooLong();
    }
    if (measuring_ && size > kLongPiece) {
        Count(size);  // only the length matters
        return true;
    }
    if (size > Capacity() - static_cast<std::size_t>(next_ - base_)) {
        if (measuring_ && size <= Capacity()) {
            // The scratch area starts over.
            counted_ = written;
            next_ = base_;
        } else {
            // By half again: the room not yet written is part of a long text's peak.
            const std::size_t grown = Capacity() + Capacity() / 2;
            Reserve(
                std::min(std::max(grown, static_cast<std::size_t>(next_ - base_) + size), bound_));
        }
    }
    Bound(size);
    return false;
}

void SqlWriter::Reserve(std::size_t capacity) {
    const std::size_t kept = static_cast<std::size_t>(next_ - base_);
    const bool wasFirst = base_ == first_;
    out_.resize(capacity + kSlack);
    if (wasFirst) {
        std::char_traits<char16_t>::copy(out_.data(), first_, kept);
    }
    base_ = out_.data();
    next_ = base_ + kept;
    Bound();
}

void SqlWriter::Keep(const Value& value) {
    if (values_ == nullptr) {
        return;  // a measurer keeps none
    }
    if (values_->capacity() == 0) {
        values_->reserve(kFirstValues);
    }
    if (value.IsEmpty()) {
        values_->emplace_back(u"");  // Empty is written as the empty string, and so it travels
    } else {
        values_->push_back(value);
    }
}

void SqlWriter::Placeholder(const Value& value) {
    if (value.IsNull()) {
        Put(u"NULL");
        return;
    }
    if (*style_ == Placeholders::Inline) {
        WriteInlineLiteral(*this, value);
        return;
    }
    CheckLiteral(value);
    if (*style_ == Placeholders::Positional) {
        if (inline_ && inline_->contains(SentValue(value))) {
            WriteInlineLiteral(*this, value);
            return;
        }
        // Each "?" is a parameter of its own: a value met again is sent again.
        ++placed_;
        RefusePastMostParameters(placed_, true);
        Put(u'?');
        Keep(value);
        return;
    }
    std::uint32_t number = NumberOf(value);
    if (number == 0) {
        number = ++placed_;
        RefusePastMostParameters(placed_, false);
        if (!numbered_) {
            numbered_ = std::make_unique<decltype(numbered_)::element_type>();
        }
        numbered_->emplace(value, number);
        Keep(value);
    }
    Put(u"@p");
    Put(WholeNumberDigits(number).View());
}

void SqlWriter::KeepInline(const ValueVector& items) {
    if (!KeepsInline()) {
        return;
    }
    for (const Value& item : items) {
        const Object* object = item.ObjectPointer();
        // A client's element has no values of the library's: its text is written as it is.
        if (object == nullptr || !Is<SqlElement>(*object)) {
            continue;
        }
        // Every value the item holds, however deep (a subquery's, a condition's), is a value a
        // numbered statement of it places.
        std::vector<Value> values;
        try {
            Compile(Cast<SqlElement>(*object), Placeholders::Numbered, values, longest_);
        } catch (const KestrelError&) {
            // What fails here fails again where the item is written, in the order of the text,
            // which is the error the statement raises.
            continue;
        }
        if (!values.empty() && !inline_) {
            inline_ = std::make_unique<decltype(inline_)::element_type>();
        }
        for (Value& value : values) {
            inline_->insert(std::move(value));
        }
    }
}

std::uint32_t SqlWriter::NumberOf(const Value& value) const {
    if (!numbered_) {
        return 0;
    }
    const auto found = numbered_->find(value);
    return found == numbered_->end() ? 0 : found->second;
}

void SqlWriter::WriteColumn(SqlRelation* relation, const CompactText& fieldName) {
    if (relation != nullptr &&
        (relation->GetKind() == Kind::Table || relation->GetKind() == Kind::Join)) {
        PutColumn(Cast<NamedRelation>(*relation).QualifierText(), fieldName);
        return;
    }
    std::u16string_view qualifier;
    try {
        if (relation == nullptr) {
            throw ObjectNotSetError();
        }
        qualifier =
            relation->IsForeign() ? ForeignQualifier(*relation) : relation->Qualifier(scratch_);
    } catch (const KestrelError& error) {
        RaiseNearField(fieldName, error);
    }
    PutColumn(qualifier, fieldName);
}

void SqlWriter::RaiseNearField(const CompactText& fieldName, const KestrelError& error) {
    // The one place that rewrites an error: say which field could not be written.
    throw InvalidCallError(Joined({u"Error generating SQL near field name '", fieldName.View(),
                                   u"': ", error.Description()}));
}

}  // namespace kestrel
