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
#include "kestrel/render/Literals.h"
#include "kestrel/render/WithClause.h"

namespace kestrel {

namespace {

// What a measurer writes into, over and over.
constexpr std::size_t kScratch = 4096;

// The size mark of an element whose text is being written: longer than any text.
constexpr std::uint32_t kOpen = UINT32_MAX;
static_assert(SqlWriter::kLongestText < kOpen);

// Empty is written as the empty string, and so it travels.
Value SentValue(const Value& value) {
    return value.IsEmpty() ? Value(u"") : value;
}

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

[[noreturn, gnu::noinline]] void RaiseMostParameters() {
    throw InvalidCallError(
        u"SQL Server takes at most 2100 parameters in one request and this statement needs more: "
        u"split it, or compile it with style 2 (values written inline)");
}

void RefusePastMostParameters(std::uint32_t count) {
    if (count > SqlWriter::kMostParameters) {
        RaiseMostParameters();
    }
}

// Kept out of the writer's steps, so that the frame of every step stays small.
[[noreturn, gnu::noinline]] void RaiseContainsItself(const Object& element) {
    throw InvalidCallError(Joined({u"The element contains itself: a ", element.TypeName(),
                                   u" is part of its own SQL text, which would never end"}));
}

}  // namespace

// What a rendering learned from client objects: each client's text, list and qualifier once,
// held until the rendering ends. A client object carries the place of its latest capture in its
// rendering marks.
class SqlWriter::Captures {
  public:
    Captures() = default;
    Captures(const Captures&) = delete;
    Captures& operator=(const Captures&) = delete;

    struct Capture {
        Ref<Object> owner;
        Step what;
        kestrel::Text text;
        ValueVector items;
    };

    // The rendering that captures, numbered by its writer; its measurer shares the captures.
    void Begin(std::uint32_t id) { id_ = id; }
    std::uint32_t Id() const { return id_; }

    Capture* Find(const Object& owner, Step what) {
        if (owner.renderId_ != id_ || owner.renderSize_ >= all_.size()) {
            return nullptr;
        }
        Capture& latest = *all_[owner.renderSize_];
        if (latest.owner.get() == &owner && latest.what == what) {
            return &latest;
        }
        for (const std::unique_ptr<Capture>& capture : all_) {
            if (capture->owner.get() == &owner && capture->what == what) {
                return capture.get();
            }
        }
        return nullptr;
    }
    Capture& Add(const Object& owner, Step what) {
        all_.push_back(std::make_unique<Capture>(
            Capture{Ref<Object>(const_cast<Object*>(&owner)), what, {}, {}}));
        owner.renderId_ = id_;
        owner.renderSize_ = static_cast<std::uint32_t>(all_.size() - 1);
        return *all_.back();
    }
    // An item a list handed out that must outlive the rendering's use of it.
    void Hold(Value item) { held_.push_back(std::move(item)); }

    // An element the rendering (or its measurer) left a mark on, other than its top. Held, so
    // that the mark can be taken back when the rendering ends even if the tree lost the element
    // meanwhile.
    void Marked(const Object& element) {
        marked_.push_back(Ref<Object>(const_cast<Object*>(&element)));
    }

    // Takes back every mark the rendering left, however it ended. Renderings are numbered per
    // thread, so a mark that outlived its rendering could pass for one of a later rendering on
    // another thread (or on this one once the numbers wrap) and be read there as its own.
    [[gnu::always_inline]] ~Captures() {
        if (!marked_.empty() || !all_.empty()) [[unlikely]] {
            TakeBackMarks();
        }
    }

  private:
    [[gnu::noinline]] void TakeBackMarks() {
        for (const Ref<Object>& element : marked_) {
            element->renderId_ = 0;
        }
        for (const std::unique_ptr<Capture>& capture : all_) {
            capture->owner->renderId_ = 0;
        }
    }

    std::uint32_t id_ = 0;
    // Each capture stays where it is made: the writer points into them. Nothing is allocated for
    // a rendering that meets no client object.
    std::vector<std::unique_ptr<Capture>> all_;
    std::vector<Value> held_;
    std::vector<Ref<Object>> marked_;
};

// What a measurer learned of long string literals: by where each text is, which stays as it is
// while a measurer counts (no client's code runs then), its size and its length in quotes with
// its quotes doubled.
class SqlWriter::LiteralLengths {
  public:
    std::size_t Of(std::u16string_view text) {
        auto [known, added] = lengths_.try_emplace(text.data());
        if (added || known->second.first != text.size()) {
            const auto quotes =
                static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\''));
            known->second = {text.size(), text.size() + 2 + quotes};
        }
        return known->second.second;
    }

  private:
    std::unordered_map<const char16_t*, std::pair<std::size_t, std::size_t>> lengths_;
};

thread_local SqlWriter::ThreadRenderings SqlWriter::threadRenderings_;

// Inlined into both: a plain rendering pays for no call of its own.
[[gnu::always_inline]] inline Text SqlWriter::Write(const SqlElement& root, std::size_t longest,
                                                    std::size_t repeatedBeforeMeasuring,
                                                    const Placeholders* style,
                                                    std::vector<Value>* values, Place place) {
    Captures captures;
    SqlWriter writer(longest, false, captures, style, values);
    writer.repeatedBeforeMeasuring_ = repeatedBeforeMeasuring;
    writer.rootPlace_ = place;
    writer.Run(root);
    return writer.TakeText();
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

SqlWriter::SqlWriter(std::size_t longest, bool measuring, Captures& captures,
                     const Placeholders* style, std::vector<Value>* values)
    : longest_(longest),
      measuring_(measuring),
      style_(style),
      values_(values),
      thread_(&threadRenderings_),  // once: where the platform emulates thread storage, a call
      id_(thread_->Next()),
      captures_(captures),
      outer_(thread_->innermost) {
    thread_->innermost = this;
    if (!measuring_) {
        captures_.Begin(id_);
    }
    if (measuring_) {
        out_.resize(std::min(kScratch, longest_) + kSlack);
        base_ = next_ = out_.data();
        Bound();
        depth_ = kDirectDepth;  // every part waits for its turn, where Measure takes it
    } else {
        base_ = next_ = first_;
        end_ = first_ + std::min(kFirstCapacity, longest_);
    }
}

SqlWriter::~SqlWriter() {
    // Renderings nest: a client's text starts one inside another, which ends before it returns.
    assert(thread_->innermost == this);
    thread_->innermost = outer_;
    // The top is held by the caller throughout, so it is not among the captures' marks. It may
    // be open in a rendering further out, whose mark stays.
    if (root_ != nullptr && root_->renderId_ == id_) {
        root_->renderId_ = 0;
    }
}

bool SqlWriter::OpenInAnother(std::uint32_t rendering) const {
    // A measurer goes over the text its writer is in the middle of: those elements are open in
    // neither.
    if (measuring_ && rendering == captures_.Id()) {
        return false;
    }
    for (const SqlWriter* writer = outer_; writer != nullptr; writer = writer->outer_) {
        if (writer->id_ == rendering) {
            return true;
        }
    }
    return false;
}

void SqlWriter::Run(const Object& root) {
    root_ = &root;
    place_ = rootPlace_;
    Expand(root);
    if (!pending_.empty()) {
        Settle(0);
        Drain();
    }
    // Every piece that waited has been written, and every list that waited with it.
    assert(pending_.empty() && lists_.empty());
}

Text SqlWriter::TakeText() {
    if (base_ == first_) {
        return Text(first_, Written());
    }
    out_.resize(Written());
    return std::move(out_);
}

bool SqlWriter::CountLong(std::size_t size) {
    if (measuring_) {
        Count(size);
        return true;
    }
    repeated_ += size;
    if (repeated_ > repeatedBeforeMeasuring_ && !measured_all_) {
        MeasureAll();
    }
    return false;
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
    // Less than the room when the limit is nearer, so that Put finds a text too long where it
    // would pass the limit. A first buffer is never longer than a long piece: a typical
    // statement never comes here.
    const std::size_t room =
        std::min(Capacity() - static_cast<std::size_t>(next_ - base_), longest_ - Written());
    end_ = next_ + std::min(room, std::max(size, kLongPiece));
}

bool SqlWriter::Grow(std::size_t size) {
    if (size > kLongPiece && CountLong(size)) {
        return true;
    }
    const std::size_t written = Written();
    if (size > longest_ - written) {
        TooLong();
    }
    if (size > Capacity() - static_cast<std::size_t>(next_ - base_)) {
        if (measuring_ && size <= Capacity()) {
            // Only the length matters: the scratch area starts over.
            counted_ = written;
            next_ = base_;
        } else {
            // By half again, as the pending work grows: the room not yet written is part of a
            // long text's peak.
            const std::size_t grown = Capacity() + Capacity() / 2;
            Reserve(std::min(std::max(grown, static_cast<std::size_t>(next_ - base_) + size),
                             longest_));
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

void SqlWriter::DeferPart(const Object* part, Place place) {
    if (part == nullptr && !Deferring()) {
        throw ObjectNotSetError();
    }
    Defer({part, 0, Step::Part, place});
}

void SqlWriter::Literal(const Value& value) {
    if (Deferring()) {
        Defer({&value, 0, Step::Literal});
    } else {
        WriteValue(value);
    }
}

void SqlWriter::UnicodeLiteral(const Value& text) {
    if (Deferring()) {
        Defer({&text, 0, Step::UnicodeLiteral});
    } else {
        WriteUnicodeValue(text);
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
        RefusePastMostParameters(placed_);
        Put(u'?');
        if (values_ != nullptr) {
            values_->push_back(SentValue(value));
        }
        return;
    }
    std::uint32_t number = NumberOf(value);
    if (number == 0) {
        number = ++placed_;
        RefusePastMostParameters(placed_);
        if (!numbered_) {
            numbered_ = std::make_unique<decltype(numbered_)::element_type>();
        }
        numbered_->emplace(value, number);
        if (values_ != nullptr) {
            values_->push_back(SentValue(value));
        }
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

void SqlWriter::Wait(const ListCursor& rest) {
    lists_.push_back(rest);
    Defer({nullptr, static_cast<std::uint32_t>(lists_.size() - 1), Step::List});
}

void SqlWriter::Settle(std::size_t mark) {
    pending_.ReverseFrom(mark);
}

void SqlWriter::Drain() {
    while (!pending_.empty()) {
        const Work work = pending_.back();
        pending_.pop_back();
        const std::size_t mark = pending_.size();
        deferring_ = false;
        switch (work.step) {
            case Step::Fixed:
                Put(static_cast<const char16_t*>(work.what), work.size);
                continue;
            case Step::Alias:
                PutName(*static_cast<const CompactText*>(work.what));
                continue;
            case Step::Literal:
                WriteValue(*static_cast<const Value*>(work.what));
                continue;
            case Step::UnicodeLiteral:
                WriteUnicodeValue(*static_cast<const Value*>(work.what));
                continue;
            case Step::Qualifier: {
                // Deferred as a pair, the column's name after its relation.
                assert(!pending_.empty() && pending_.back().step == Step::ColumnName);
                const Work name = pending_.back();
                pending_.pop_back();
                WriteColumn(static_cast<SqlRelation*>(const_cast<void*>(work.what)),
                            *static_cast<const CompactText*>(name.what));
                continue;
            }
            case Step::ColumnName:
                continue;  // taken with its relation
            case Step::End:
                Finish(*static_cast<const Object*>(work.what), work.size);
                continue;
            case Step::Part:
                if (work.what == nullptr) {
                    throw ObjectNotSetError();
                }
                place_ = work.place;
                if (measuring_) [[unlikely]] {
                    Measure(*static_cast<const Object*>(work.what));
                } else {
                    Expand(*static_cast<const Object*>(work.what));
                }
                break;
            case Step::List:
                Resume(work.size);
                break;
        }
        Settle(mark);
    }
}

void SqlWriter::ExpandWithParts(const Object& part) {
    if (part.IsForeign()) {
        Foreign(part);
        return;
    }
    if (!Is<SqlElement>(part)) {
        throw TypeMismatchError();  // one of the library's objects that writes no SQL
    }
    const auto& element = Cast<SqlElement>(part);
    if (part.renderId_ == id_) {
        if (part.renderSize_ == kOpen) {
            // Its text would never end; without this the text would grow until memory runs out.
            RaiseContainsItself(part);
        }
        if (CountMetAgain(part)) {
            return;
        }
    } else {
        if (part.renderSize_ == kOpen && OpenInAnother(part.renderId_)) {
            RaiseContainsItself(part);
        }
        if (&part != root_) {
            captures_.Marked(part);
        }
    }
    const std::size_t start = Written();
    const std::size_t mark = pending_.size();
    part.renderId_ = id_;
    part.renderSize_ = kOpen;
    ++depth_;
    element.Describe(*this);
    --depth_;
    if (pending_.size() == mark) {
        Finish(part, start);  // written whole, at once
    } else {
        Defer({&part, static_cast<std::uint32_t>(start), Step::End});
    }
}

void SqlWriter::Measure(const Object& part) {
    const Kind kind = part.GetKind();
    if (kind == Kind::Literal || kind == Kind::Keyword) {
        if (part.HeldOnce()) {
            Cast<SqlElement>(part).Describe(*this);
        } else {
            ExpandWithParts(part);  // a literal listed over and over is looked at once
        }
    } else {
        Expand(part);
    }
}

void SqlWriter::CountStringLiteral(std::u16string_view text) {
    assert(measuring_ && literalLengths_ != nullptr);
    Count(literalLengths_->Of(text));
}

bool SqlWriter::CountMetAgain(const Object& element) {
    // Met again and no longer open: its mark is the length of its text.
    assert(element.renderId_ == id_ && element.renderSize_ != kOpen);
    if (measuring_) {
        Count(element.renderSize_);
        return true;
    }
    // Met again: its text is written once more. Only parts met again can multiply a text past
    // any memory, and they do so by nesting, so the text they repeat grows fast; once it passes
    // the writer's allowance, the length of the whole is made sure before more is written.
    repeated_ += element.renderSize_;
    if (repeated_ > repeatedBeforeMeasuring_ && !measured_all_) {
        MeasureAll();
    }
    return false;
}

void SqlWriter::MeasureAll() {
    measured_all_ = true;
    // The measurer starts again from the top and leaves its own marks on every element, those
    // this writer is in among them: having gone over the whole tree, it has found any element
    // that contains itself, and no client's code runs again in this rendering to change that.
    // Compiling, it writes placeholders too, but keeps no values.
    SqlWriter measurer(longest_, true, captures_, style_, nullptr);
    LiteralLengths lengths;
    measurer.literalLengths_ = &lengths;
    measurer.rootPlace_ = rootPlace_;
    measurer.Run(*root_);
    const std::size_t total = measurer.Written();
    // The whole text holds what this writer has written of it so far.
    assert(total >= Written());
    if (total > Capacity()) {
        Reserve(total);
    }
}

void SqlWriter::Foreign(const Object& part) {
    Captures::Capture* capture = captures_.Find(part, Step::Part);
    if (capture == nullptr) {
        const Ref<SqlElement> element = As<SqlElement>(const_cast<Object*>(&part));
        if (!element) {
            throw TypeMismatchError();
        }
        kestrel::Text text = element->ToSql();
        capture = &captures_.Add(part, Step::Part);
        capture->text = std::move(text);
    }
    Put(capture->text);
}

void SqlWriter::Resume(std::uint32_t index) {
    // Each waiting list is resumed once, by the one step that waits for it.
    assert(index < lists_.size() && !lists_[index].done);
    ListCursor cursor = lists_[index];
    lists_[index].done = true;
    while (!lists_.empty() && lists_.back().done) {
        lists_.pop_back();
    }
    WriteItems(cursor);
}

inline void SqlWriter::Item(const Value& item, ItemRule rule, Place place) {
    switch (rule) {
        case ItemRule::ElementOrLiteral:
            if (Object* object = item.ObjectPointer()) {
                if (Answers(object, Interface::Element)) {
                    Part(object, place);
                    return;
                }
            }
            WriteValue(LiteralValue(item));
            return;
        case ItemRule::FieldOrRawText:
            if (Object* object = item.ObjectPointer()) {
                if (Answers(object, Interface::Field)) {
                    Part(object, place);
                    return;
                }
            }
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
            Part(item.ObjectPointer(), place);
            return;
    }
}

void SqlWriter::List(const ValueList* list, std::u16string_view separator, ItemRule rule,
                     Place place) {
    if (!Deferring() && Is<Collection>(list)) {
        Items(Cast<Collection>(list)->Items(), separator, rule, place, list);
        return;
    }
    ListCursor cursor{list, separator, nullptr, 0, 0, 0, rule, place, false, false};
    if (!Deferring()) {
        WriteItems(cursor);
        return;
    }
    Wait(cursor);
}

void SqlWriter::Items(const ValueVector& items, std::u16string_view separator, ItemRule rule,
                      Place place, const ValueList* list) {
    if (Deferring()) {
        Wait({list, separator, &items, 0, 0, 0, rule, place, false, false});
        return;
    }
    // Most lists are written at once: no cursor unless an item has to wait, which it does by
    // deferring a piece (nothing was deferred before the list).
    const std::size_t count = items.size();
    const std::size_t start = Written();
    for (std::size_t position = 0; position < count; ++position) {
        if (position >= items.size()) {
            // Items lost since they were counted: the cursor asks the list for them.
            ListCursor rest{list,  separator, &items, position, count,
                            start, rule,      place,  true,     false};
            WriteItems(rest);
            return;
        }
        if (Written() > start) {
            Put(separator);
        }
        Item(items[position], rule, place);
        if (Deferring()) {
            if (position + 1 < count) {
                Wait({list, separator, &items, position + 1, count, start, rule, place, true,
                      false});
            }
            return;
        }
    }
}

void SqlWriter::WriteItems(ListCursor& cursor) {
    if (!cursor.started) {
        cursor.started = true;
        cursor.start = Written();
        if (cursor.items != nullptr) {
            cursor.count = cursor.items->size();  // items an element keeps itself
        } else if (cursor.list == nullptr) {
            throw ObjectNotSetError();
        } else if (Is<Collection>(*cursor.list)) {
            cursor.items = &Cast<Collection>(cursor.list)->Items();
            cursor.count = cursor.items->size();
        } else if ((cursor.items = cursor.list->Stored()) != nullptr) {
            cursor.count = static_cast<std::size_t>(std::max(cursor.list->Count(), 0));
        } else {
            // A client's list: read once in a rendering, and held while the rendering lasts.
            Captures::Capture* capture = captures_.Find(*cursor.list, Step::List);
            if (capture == nullptr) {
                const std::int32_t count = cursor.list->Count();
                ValueVector items;
                items.reserve(static_cast<std::size_t>(std::max(count, 0)));
                for (std::int32_t i = 1; i <= count; ++i) {
                    items.push_back(cursor.list->Item(i));
                }
                capture = &captures_.Add(*cursor.list, Step::List);
                capture->items = std::move(items);
            }
            cursor.items = &capture->items;
            cursor.count = capture->items.size();
        }
    }
    const std::size_t mark = pending_.size();
    while (cursor.next < cursor.count) {
        const std::size_t position = cursor.next++;
        if (Written() > cursor.start) {
            Put(cursor.separator);
        }
        if (position < cursor.items->size()) {
            Item((*cursor.items)[position], cursor.rule, cursor.place);
        } else if (cursor.list == nullptr) {
            return;  // items an element keeps are replaced, never cut short: none to ask for
        } else {
            // The list lost items since it was counted: ask it, as a client would.
            Value item = cursor.list->Item(static_cast<std::int32_t>(position + 1));
            Item(item, cursor.rule, cursor.place);
            if (pending_.size() != mark) {
                captures_.Hold(std::move(item));
            }
        }
        if (pending_.size() != mark) {
            break;  // the item waits for work of its own
        }
    }
    if (cursor.next >= cursor.count) {
        return;
    }
    Wait(cursor);  // the rest of the list comes after the item
}

void SqlWriter::WriteColumn(SqlRelation* relation, const CompactText& fieldName) {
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

std::u16string_view SqlWriter::ForeignQualifier(SqlRelation& relation) {
    Captures::Capture* capture = captures_.Find(relation, Step::Qualifier);
    if (capture == nullptr) {
        kestrel::Text text(relation.Qualifier(scratch_));
        capture = &captures_.Add(relation, Step::Qualifier);
        capture->text = std::move(text);
    }
    return capture->text;
}

void SqlWriter::RaiseNearField(const CompactText& fieldName, const KestrelError& error) {
    // The one place that rewrites an error: say which field could not be written.
    throw InvalidCallError(Joined({u"Error generating SQL near field name '", fieldName.View(),
                                   u"': ", error.Description()}));
}

}  // namespace kestrel
