// The general writer: what the plain writer leaves, from the start. Its own stack of pending
// work instead of nested calls, a count-only pass with its marks, then a write of exactly the
// size counted.
#include "kestrel/render/GeneralWriter.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/render/Literals.h"

namespace kestrel {

namespace {

// What a measurer writes into, over and over.
constexpr std::size_t kScratch = 4096;

// How many shared parts the first try has open at once, one within another, before it leaves
// the statement to the count: it looks for a loop among them one by one.
constexpr std::size_t kOpenShared = 64;

// Kept out of the writer's steps, so that the frame of every step stays small.
[[noreturn, gnu::noinline]] void RaiseContainsItself(const Object& element) {
    throw InvalidCallError(Joined({u"The element contains itself: a ", element.TypeName(),
                                   u" is part of its own SQL text, which would never end"}));
}

// A client's code runs while this lives: met again meanwhile, the client contains itself.
class Asking {
  public:
    explicit Asking(Captures::Capture& capture) : capture_(capture) {
        if (capture_.asking) {
            RaiseContainsItself(*capture_.owner);
        }
        capture_.asking = true;
    }
    ~Asking() { capture_.asking = false; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

  private:
    Captures::Capture& capture_;
};

// The first try met what it cannot write without counting first.
struct FirstTryGivesUp {};

}  // namespace

thread_local const SqlWriter::General* SqlWriter::General::innermost = nullptr;

void SqlWriter::General::GiveUp() {
    throw FirstTryGivesUp{};
}

Text SqlWriter::WriteGeneral(const Object& root, Place place, std::size_t longest,
                             std::size_t plainLongest, const Placeholders* style,
                             std::vector<Value>* values, bool firstTry) {
    // A tree deeper than the plain writer goes, and nothing else (a long chain of conditions,
    // nested derived tables), needs no count: the first try writes it at once, with the plain
    // writer's bounds but the depth, and shared parts counted only within one another.
    const std::size_t valuesBefore = values != nullptr ? values->size() : 0;
    if (firstTry) {
        try {
            SqlWriter writer(root, place, longest, style, values);
            writer.bound_ = plainLongest;
            General general(nullptr, nullptr);
            general.Run(writer);
            return writer.TakeText();
        } catch (const FirstTryGivesUp&) {
            if (values != nullptr) {
                values->resize(valuesBefore);
            }
        }
    }
    const Captures::OfThread captures;
    std::size_t counted = 0;
    {
        // Counting, it writes placeholders too, but keeps no values.
        SqlWriter measurer(root, place, longest, style, nullptr);
        measurer.measuring_ = true;
        measurer.out_.resize(std::min(kScratch, longest) + kSlack);
        measurer.base_ = measurer.next_ = measurer.out_.data();
        measurer.Bound();
        RenderMarks marks;
        General general(&*captures, &marks);
        general.Run(measurer);
        counted = measurer.Written();
    }
    if (counted > longest) {
        TooLong();  // what the count's last pieces passed it by
    }
    SqlWriter writer(root, place, longest, style, values);
    if (counted > kFirstCapacity) {
        writer.Reserve(counted);
    }
    General general(&*captures, nullptr);
    RenderMarks copies;
    if (style == nullptr || *style != Placeholders::Positional) {
        general.copies = &copies;
    }
    general.Run(writer);
    return writer.TakeText();
}

void SqlWriter::General::Run(SqlWriter& out) {
    out.general_ = this;
    out.depth_ = kAside;
    out.valuesAside_ = true;
    if (marks != nullptr) {
        outer = innermost;
        innermost = this;
    }
    struct Leave {
        General& general;
        ~Leave() {
            if (general.marks != nullptr) {
                innermost = general.outer;
            }
        }
    } leave{*this};
    out.road_ = Road::Running;
    out.Bound();
    out.Statement();
    pending.ReverseFrom(0);
    Drain(out);
    // Every piece that waited has been written, and every list that waited with it.
    assert(pending.empty() && lists.empty());
}

void SqlWriter::General::Drain(SqlWriter& out) {
    while (!pending.empty()) {
        const Work work = pending.back();
        pending.pop_back();
        const std::size_t mark = pending.size();
        out.Run();
        switch (work.step) {
            case Step::Fixed:
                out.Put(static_cast<const char16_t*>(work.what), work.size);
                continue;
            case Step::Alias:
                out.PutName(*static_cast<const CompactText*>(work.what), Step::Alias);
                continue;
            case Step::Literal:
                out.WriteValue(*static_cast<const Value*>(work.what));
                continue;
            case Step::UnicodeLiteral:
                out.WriteUnicodeValue(*static_cast<const Value*>(work.what));
                continue;
            case Step::Qualifier: {
                // Recorded as a pair, the column's name after its relation.
                assert(!pending.empty() && pending.back().step == Step::ColumnName);
                const Work name = pending.back();
                pending.pop_back();
                out.WriteColumn(static_cast<SqlRelation*>(const_cast<void*>(work.what)),
                                *static_cast<const CompactText*>(name.what));
                continue;
            }
            case Step::ColumnName:
                continue;  // taken with its relation
            case Step::End:
                // Only the first try, the count-only pass and a write that copies mark.
                if (FirstTry()) {
                    assert(!openShared.empty() && openShared.back() == work.what);
                    openShared.pop_back();
                } else if (marks != nullptr) {
                    marks->Of(*static_cast<const Object*>(work.what))
                        .Counted(work.place, out.Written() - work.size);
                } else {
                    assert(copies != nullptr);
                    copies->Of(*static_cast<const Object*>(work.what))
                        .Written(work.place, work.size, out.Written() - work.size);
                }
                continue;
            case Step::Part:
                if (work.what == nullptr) {
                    throw ObjectNotSetError();
                }
                Expand(out, *static_cast<const Object*>(work.what), work.place);
                break;
            case Step::List:
                Resume(out, work.size);
                break;
        }
        pending.ReverseFrom(mark);
    }
}

void SqlWriter::General::Expand(SqlWriter& out, const Object& part, Place place) {
    out.place_ = place;
    if (part.IsForeign()) {
        Foreign(out, part);
        return;
    }
    const Kind kind = part.GetKind();
    if (!Has<&KindTraits::element>(kind)) {
        throw TypeMismatchError();  // one of the library's objects that writes no SQL
    }
    const auto& element = Cast<SqlElement>(part);
    if (FirstTry()) {
        if (IsLeafElement(kind) || part.HeldOnce()) {
            Record(out, element);
            return;
        }
        // A shared part met with none open is met once for each time it is held: as often as
        // the tree is large. One met within another can be met as often as the tree has paths,
        // a text multiplied past the limit or a loop: the count measures each once. (Many open
        // at once are slow to look through too.)
        if ((!openShared.empty() && ++out.sharedWritten_ > kSharedPartsWritten) ||
            openShared.size() >= kOpenShared ||
            std::find(openShared.begin(), openShared.end(), &part) != openShared.end()) {
            GiveUp();
        }
        openShared.push_back(&part);
        Record(out, element);
        Push({&part, 0, Step::End, place});
        return;
    }
    // Held once, by the part that led here, an element is met again only inside a part held
    // twice, which carries the marks, and a loop always passes a part held twice (the top, held
    // by its caller besides, is marked for a rendering a client's text starts).
    if (IsLeafElement(kind) || (part.HeldOnce() && &part != out.root_)) {
        Record(out, element);
        return;
    }
    if (marks == nullptr) {
        // The write: no loop, since the count found none; a shared part's text is as it was.
        if (copies != nullptr && &part != out.root_) {
            RenderMarks::Mark& written = copies->Of(part);
            if (written.Knows(place)) {
                out.PutWritten(written.StartAt(place), written.LengthAt(place));
                return;
            }
            const std::size_t start = out.Written();
            Record(out, element);
            Push({&part, static_cast<std::uint32_t>(start), Step::End, place});
            return;
        }
        Record(out, element);
        return;
    }
    RenderMarks::Mark& mark = marks->Of(part);
    if (mark.open) {
        // Its text would never end; without this the count would grow until the limit.
        RaiseContainsItself(part);
    }
    if (mark.Knows(place)) {
        out.Count(mark.LengthAt(place));  // met again: counted once
        return;
    }
    if (mark.known == 0 && OpenFurtherOut(part)) {
        RaiseContainsItself(part);
    }
    mark.open = true;
    const std::size_t start = out.Written();
    Record(out, element);
    Push({&part, static_cast<std::uint32_t>(start), Step::End, place});
}

void SqlWriter::General::Record(SqlWriter& out, const SqlElement& element) {
    // Written at once up to its first piece that waits; from there on each piece waits too.
    assert(out.road_ == Road::Running);
    element.Describe(out);
}

bool SqlWriter::General::OpenFurtherOut(const Object& element) const {
    for (const General* pass = outer; pass != nullptr; pass = pass->outer) {
        if (pass->marks->IsOpen(element)) {
            return true;
        }
    }
    return false;
}

void SqlWriter::General::Foreign(SqlWriter& out, const Object& part) {
    if (FirstTry()) {
        GiveUp();  // a client is asked once, by the count
    }
    Captures::Capture& capture = captures->Of(part);
    if (!capture.hasText) {
        const Asking asking(capture);
        const Ref<SqlElement> element = As<SqlElement>(const_cast<Object*>(&part));
        if (!element) {
            throw TypeMismatchError();
        }
        capture.text = element->ToSql();
        capture.hasText = true;
    }
    out.Put(capture.text);
}

void SqlWriter::General::Wait(const ListCursor& rest) {
    lists.push_back(rest);
    Push({nullptr, static_cast<std::uint32_t>(lists.size() - 1), Step::List});
}

void SqlWriter::General::Resume(SqlWriter& out, std::uint32_t index) {
    // Each waiting list is resumed once, by the one step that waits for it.
    assert(index < lists.size() && !lists[index].done);
    ListCursor cursor = lists[index];
    lists[index].done = true;
    while (!lists.empty() && lists.back().done) {
        lists.pop_back();
    }
    WriteItems(out, cursor);
}

void SqlWriter::General::WriteItems(SqlWriter& out, ListCursor& cursor) {
    if (!cursor.started) {
        cursor.started = true;
        cursor.start = out.Written();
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
            if (FirstTry()) {
                GiveUp();
            }
            Captures::Capture& capture = captures->Of(*cursor.list);
            if (!capture.hasItems) {
                const Asking asking(capture);
                const std::int32_t count = cursor.list->Count();
                ValueVector items;
                items.reserve(static_cast<std::size_t>(std::max(count, 0)));
                for (std::int32_t i = 1; i <= count; ++i) {
                    items.push_back(cursor.list->Item(i));
                }
                capture.items = std::move(items);
                capture.hasItems = true;
            }
            cursor.items = &capture.items;
            cursor.count = capture.items.size();
        }
    }
    const std::size_t mark = pending.size();
    while (cursor.next < cursor.count) {
        const std::size_t position = cursor.next++;
        if (out.Written() > cursor.start) {
            out.Put(cursor.separator);
        }
        if (position < cursor.items->size()) {
            out.Item((*cursor.items)[position], cursor.rule, cursor.place);
        } else if (cursor.list == nullptr) {
            return;  // items an element keeps are replaced, never cut short: none to ask for
        } else {
            // The list lost items since it was counted: ask it, as a client would.
            Value item = cursor.list->Item(static_cast<std::int32_t>(position + 1));
            out.Item(item, cursor.rule, cursor.place);
            if (pending.size() != mark) {
                // Lost only to a client's code, which the first try never runs.
                assert(captures != nullptr);
                captures->Hold(std::move(item));
            }
        }
        if (pending.size() != mark) {
            break;  // the item waits for work of its own
        }
    }
    if (cursor.next < cursor.count) {
        Wait(cursor);  // the rest of the list comes after the item
    }
}

std::size_t SqlWriter::General::LiteralLengths::Of(std::u16string_view text) {
    auto [known, added] = lengths_.try_emplace(text.data());
    if (added || known->second.first != text.size()) {
        const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\''));
        known->second = {text.size(), text.size() + 2 + quotes};
    }
    return known->second.second;
}

// The pieces' ways aside.

void SqlWriter::PartAside(const Object* part, Place place) {
    switch (road_) {
        case Road::Plain:
            if (part == nullptr) {
                throw ObjectNotSetError();
            }
            tooDeep_ = true;
            Bail();  // the depth is used up
            return;
        case Road::GaveUp:
            return;
        case Road::Running:
            if (part != nullptr && general_->Nests(*part, *this)) {
                // Written at once: a part held once is met nowhere else, and one that holds no
                // parts can contain nothing.
                place_ = place;
                ++general_->nested;
                Cast<SqlElement>(*part).Describe(*this);
                --general_->nested;
                return;
            }
            general_->Push({part, 0, Step::Part, place});
            Record();  // what follows it waits for it
            return;
        case Road::Recording:
            // A missing part raises in its turn.
            general_->Push({part, 0, Step::Part, place});
            return;
    }
}

void SqlWriter::LiteralAside(const Value& value, Step step) {
    switch (road_) {
        case Road::GaveUp:
            return;
        case Road::Recording:
            general_->Push({&value, 0, step});
            return;
        case Road::Plain:  // compiling
        case Road::Running:
            if (step == Step::Literal) {
                WriteValue(value);
            } else {
                WriteUnicodeValue(value);
            }
            return;
    }
}

void SqlWriter::ListAside(const ValueList* list, const ValueVector* items,
                          std::u16string_view separator, ItemRule rule, Place place) {
    switch (road_) {
        case Road::Plain:
            // Not one of the library's collections: missing, or a client's.
            if (list == nullptr) {
                throw ObjectNotSetError();
            }
            Bail();
            return;
        case Road::GaveUp:
            return;
        case Road::Running: {
            // Written at once as far as its items go without waiting.
            General::ListCursor cursor{list, separator, items, 0, 0, 0, rule, place, false, false};
            const std::size_t mark = general_->pending.size();
            general_->WriteItems(*this, cursor);
            if (general_->pending.size() != mark) {
                Record();  // what follows it waits for it
            }
            return;
        }
        case Road::Recording:
            general_->Wait({list, separator, items, 0, 0, 0, rule, place, false, false});
            return;
    }
}

void SqlWriter::ColumnAside(SqlRelation* relation, const CompactText& name) {
    switch (road_) {
        case Road::Plain:
            if (relation != nullptr && relation->IsForeign()) {
                Bail();
                return;
            }
            WriteColumn(relation, name);  // one of the library's that makes its qualifier
            return;
        case Road::GaveUp:
            return;
        case Road::Recording:
            if (measuring_ && relation != nullptr &&
                (relation->GetKind() == Kind::Table || relation->GetKind() == Kind::Join)) {
                const std::size_t qualifier = Cast<NamedRelation>(*relation).QualifierText().size();
                CountAside(name.size() + (qualifier == 0 ? 0 : qualifier + 1));
                return;
            }
            // Two pieces, taken together: the relation, then the column's name.
            general_->Push({relation, 0, Step::Qualifier});
            general_->Push({&name, 0, Step::ColumnName});
            return;
        case Road::Running:
            WriteColumn(relation, name);
            return;
    }
}

bool SqlWriter::PutAside(const char16_t* text, std::size_t size) {
    switch (road_) {
        case Road::Plain:
        case Road::Running:
            return Grow(size);
        case Road::GaveUp:
            return true;
        case Road::Recording:
            if (measuring_) {
                CountAside(size);  // where it stands does not matter to a count
            } else {
                general_->Push({text, static_cast<std::uint32_t>(size), Step::Fixed});
            }
            return true;
    }
    return true;
}

bool SqlWriter::NameAside(const CompactText& name, Step step) {
    switch (road_) {
        case Road::Plain:
        case Road::Running:
            return Grow(name.size());
        case Road::GaveUp:
            return true;
        case Road::Recording:
            if (measuring_) {
                CountAside(name.size());
            } else if (step == Step::Alias) {
                general_->Push({&name, 0, Step::Alias});  // read when its turn comes
            } else {
                const std::u16string_view text = name.View();
                general_->Push({text.data(), static_cast<std::uint32_t>(text.size()), Step::Fixed});
            }
            return true;
    }
    return true;
}

std::u16string_view SqlWriter::ForeignQualifier(SqlRelation& relation) {
    if (general_->FirstTry()) {
        General::GiveUp();
    }
    Captures::Capture& capture = general_->captures->Of(relation);
    if (!capture.hasQualifier) {
        const Asking asking(capture);
        capture.qualifier = Text(relation.Qualifier(scratch_));
        capture.hasQualifier = true;
    }
    return capture.qualifier;
}

void SqlWriter::CountAside(std::size_t size) {
    assert(measuring_ && road_ == Road::Recording);
    counted_ += size;
    if (Written() > longest_) {
        TooLong();
    }
}

void SqlWriter::CountStringLiteral(std::u16string_view text) {
    assert(measuring_ && general_ != nullptr);
    Count(general_->literalLengths.Of(text));
}

}  // namespace kestrel
