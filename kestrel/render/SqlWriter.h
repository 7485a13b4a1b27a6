#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestrel/model/Cast.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/NamedRelation.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/Placeholders.h"
#include "kestrel/model/ShortCopy.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueList.h"
#include "kestrel/render/ChunkedStack.h"
#include "kestrel/render/Literals.h"

namespace kestrel {

// How an item of a list becomes text.
enum class ItemRule : std::uint8_t {
    // An element renders itself; any other value is written as a literal (an object that is no
    // element is refused as a literal is).
    ElementOrLiteral,
    // A field renders itself; any other value is raw SQL through the to-text conversion, Null and
    // Empty adding nothing.
    FieldOrRawText,
    // It must be an object, and an element when it is written; a plain value is refused.
    Element,
};

// Where a part stands in the statement, which decides how it is written, each rule in one place:
// an alias only where SQL has one (a select list item, a source), a subquery in its parentheses,
// a relation written as a query where a query goes. The original operations' own texts, which
// ToSql keeps as they always were, stand AsWritten; every part under a part written for its
// place is written for its own (a compiled statement is so all through).
enum class Place : std::uint8_t {
    AsWritten,   // as the original operations always wrote it
    Source,      // after FROM or JOIN: a derived table has its alias
    SelectItem,  // an item of a select list
    // From here on a relation stands where a query goes.
    Expression,  // a value: an operand, an argument, an IN item, an ORDER BY or GROUP BY item
    Subquery,    // a query within the parentheses its holder writes: EXISTS, a set operand
    Statement,   // the top of a compiled statement
};
// Whether a relation standing at `place` is written as a query, SELECT * FROM it if it is none.
inline bool QueryGoes(Place place) noexcept {
    return place >= Place::Expression;
}

// One rendering. An element of the library gives its text as pieces in the order of the text
// (its Describe); the writer decides when each is written. A piece that nothing waits before is
// written at once (a part by a nested call, up to a bounded depth); any other waits on a stack of
// the writer's own, so the depth of a tree costs heap, not machine stack. Errors propagate
// unchanged and the partial text is dropped.
//
// Parts shared within one tree can multiply its text far past memory, and so can a long text
// repeated (a literal in every item of a list, a client's text wherever the client stands). Once
// the writer has written 16 megacharacters again for parts it met again and in long pieces, it
// measures the whole text, each shared part once, and refuses a text longer than the limit with
// OutOfMemoryError before writing more of it. A client's text is asked for once in a rendering
// and a client's list read once, however often they appear.
//
// An element met again while its own text is still being written contains itself: that raises
// InvalidCallError instead of writing without end.
class SqlWriter {
  public:
    // The longest text the writer makes: the largest batch the server accepts (65,536 packets of
    // at most 32,767 bytes) is about 2^30 UTF-16 characters, and a longer text could not be
    // returned as a client's string in any case.
    static constexpr std::size_t kLongestText = std::size_t{1} << 30;

    // How much text a writer writes again for parts it meets again before it measures the whole:
    // enough that a tree sharing parts in many places (a condition in each of a million links)
    // never pays for measuring, small enough that a text multiplied past the limit is refused
    // within tens of milliseconds.
    static constexpr std::size_t kRepeatedBeforeMeasuring = std::size_t{1} << 24;

    // The most parameters SQL Server takes in one request.
    static constexpr std::uint32_t kMostParameters = 2100;

    // The text of one of the library's elements. The limits are the library's own except in
    // tests, which set them low to reach what a gigabyte would.
    static Text Render(const SqlElement& root, std::size_t longest = kLongestText,
                       std::size_t repeatedBeforeMeasuring = kRepeatedBeforeMeasuring);
    // The text an element writes where it stands at `place` within a statement, its values as
    // literals.
    static Text RenderAt(const SqlElement& root, Place place);
    // The statement to send: every part written for its place, a placeholder where each value
    // would stand as a literal (or the literal, Placeholders::Inline), and the values in the order
    // of their placeholders (see Placeholder).
    static Text Compile(const SqlElement& root, Placeholders style, std::vector<Value>& values,
                        std::size_t longest = kLongestText,
                        std::size_t repeatedBeforeMeasuring = kRepeatedBeforeMeasuring);

    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;
    ~SqlWriter();

    // The pieces of an element's text, in order.

    // A text that stays as it is while the rendering lasts: a literal of the program, or a name
    // that never changes once its element is made.
    [[gnu::always_inline]] void Fixed(std::u16string_view text) {
        if (Deferring()) {
            Defer({text.data(), static_cast<std::uint32_t>(text.size()), Step::Fixed});
        } else {
            Put(text.data(), text.size());
        }
    }
    // The same for a name the element keeps.
    void Name(const CompactText& name) {
        if (Deferring()) {
            const std::u16string_view text = name.View();
            Defer({text.data(), static_cast<std::uint32_t>(text.size()), Step::Fixed});
        } else {
            PutName(name);
        }
    }
    // An alias, which may change in place: read when its turn comes.
    void Alias(const CompactText& alias) {
        if (Deferring()) {
            Defer({&alias, 0, Step::Alias});
        } else {
            PutName(alias);
        }
    }
    // A part standing at `place`; a missing one raises ObjectNotSetError, one that is no element
    // TypeMismatchError.
    void Part(const Object* part, Place place) {
        if (Deferring() || depth_ >= kDirectDepth || part == nullptr) {
            DeferPart(part, place);
        } else {
            place_ = place;
            Expand(*part);
        }
    }
    // Where the element being described stands: read before its first part, which moves it.
    Place Here() const noexcept { return place_; }
    // Where a part of one of the original operations' elements standing `here` stands: as
    // written while its holder is, else at `place`.
    static Place Under(Place here, Place place) noexcept {
        return here == Place::AsWritten ? Place::AsWritten : place;
    }
    // A value that stays as it is while the rendering lasts, written as an SQL literal.
    void Literal(const Value& value);
    // A text value that stays as it is while the rendering lasts, written as a Unicode literal.
    void UnicodeLiteral(const Value& text);
    // The items of `list`, counted when its turn comes, each written by `rule` at `place` and
    // preceded by `separator` when the list's text so far is not empty. A missing list raises
    // ObjectNotSetError in its turn.
    void List(const ValueList* list, std::u16string_view separator, ItemRule rule, Place place);
    // The same for items the element keeps itself, which stay as they are while the rendering
    // lasts (or those of `list`, which it reads when they are lost).
    void Items(const ValueVector& items, std::u16string_view separator, ItemRule rule, Place place,
               const ValueList* list = nullptr);
    // "qualifier.name" for the column `name` of `relation` (the name alone when the qualifier
    // is empty). An error getting the qualifier is raised as InvalidCallError naming the column.
    void Column(SqlRelation* relation, const CompactText& name) {
        if (Deferring()) {
            // Two pieces, taken together: the relation, then the column's name.
            Defer({relation, 0, Step::Qualifier});
            Defer({&name, 0, Step::ColumnName});
        } else if (relation != nullptr &&
                   (relation->GetKind() == Kind::Table || relation->GetKind() == Kind::Join)) {
            // A table's or join's qualifier is its own text and never fails.
            PutColumn(Cast<NamedRelation>(*relation).QualifierText(), name);
        } else {
            WriteColumn(relation, name);
        }
    }

    // The values a positional statement writes as literals wherever they stand: those within
    // `items` (GROUP BY items), which the server matches with the select list by their text,
    // where two "?" are two parameters that never match; an equal value elsewhere is written
    // alike. (Numbered, equal values are the same "@pN".)
    void KeepInline(const ValueVector& items);
    // Whether this rendering keeps values inline so (a positional statement).
    bool KeepsInline() const noexcept {
        return style_ != nullptr && *style_ == Placeholders::Positional;
    }

    // Whether `element` is the element this rendering was asked for (the statement's top), rather
    // than a part of it: where a rule of the grammar depends on where a text stands.
    bool IsRoot(const Object& element) const noexcept { return root_ == &element; }

    // Longer than any name or literal of a typical statement, short enough that pieces this long
    // repeated up to the limit are few.
    static constexpr std::size_t kLongPiece = 512;

    // Whether this writer only measures the text.
    bool Measuring() const noexcept { return measuring_; }
    // A measurer's count of a string literal longer than kLongPiece, in quotes with its quotes
    // doubled: a text repeated (one value in every item of a list) is looked at for its quotes
    // once. No client's code runs while a measurer counts, so a text stays where it is.
    void CountStringLiteral(std::u16string_view text);
    // A long text the writer is about to write in pieces too short to count on their own (a
    // literal between its doubled quotes): it counts as one long piece.
    void WritingInShortPieces(std::size_t size) { CountLong(size); }

    // For the literal writers: text straight into the rendering.
    void Put(std::u16string_view text) { Put(text.data(), text.size()); }
    void Put(char16_t character) { Put(&character, 1); }
    // `text` between single quotes, room made once for all three.
    void PutQuoted(std::u16string_view text) {
        const std::size_t size = text.size() + 2;
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only
        }
        char16_t* to = next_;
        next_ += size;
        to[0] = u'\'';
        ShortCopy(to + 1, text.data(), text.size());
        to[size - 1] = u'\'';
    }

  private:
    enum class Step : std::uint8_t {
        Fixed,
        Alias,
        Part,
        Literal,
        UnicodeLiteral,
        List,
        Qualifier,
        ColumnName,
        End
    };
    // One piece of pending work: nothing to allocate or release, and small, since a deep tree
    // holds a few for each level while it is written.
    struct Work {
        const void* what;
        std::uint32_t size;  // a text's length, a list's cursor, where an element's text began
        Step step;
        Place place = Place::AsWritten;  // a part's
    };
    struct ListCursor {
        const ValueList* list;
        std::u16string_view separator;
        const ValueVector* items;
        std::size_t next;
        std::size_t count;
        std::size_t start;
        ItemRule rule;
        Place place;
        bool started;
        bool done;
    };
    class Captures;
    class LiteralLengths;
    // The renderings of a thread. Each rendering and measuring has a number of its own, and a
    // rendering takes back its marks when it ends, however it ends: the next rendering on this
    // thread or another (a tree may move between threads) finds none of them. The writers still
    // running (a client's text can start another rendering inside one) are linked from the
    // innermost, so an element still open in one of them is told by its number. Plain data:
    // nothing runs at thread exit.
    struct ThreadRenderings {
        std::uint32_t last = 0;
        const SqlWriter* innermost = nullptr;

        std::uint32_t Next() {
            if (++last == 0) {
                ++last;  // 0 is the mark of an element never rendered
            }
            return last;
        }
    };
    static thread_local ThreadRenderings threadRenderings_;

    // How many parts may be written by nested calls before the writer defers them instead: a
    // shallow tree renders without any bookkeeping, a deep one on a bounded machine stack.
    static constexpr int kDirectDepth = 24;
    // Enough for a typical statement without growing; a longer text grows by half again.
    static constexpr std::size_t kFirstCapacity = 256;
    // Past the room a text may fill, every buffer has this much that a short name's move may
    // write over (see CompactText::CopyTo).
    static constexpr std::size_t kSlack = CompactText::kOverwrite;
    static_assert(kFirstCapacity <= kLongPiece);

    SqlWriter(std::size_t longest, bool measuring, Captures& captures, const Placeholders* style,
              std::vector<Value>* values);
    static Text Write(const SqlElement& root, std::size_t longest,
                      std::size_t repeatedBeforeMeasuring, const Placeholders* style,
                      std::vector<Value>* values, Place place);

    // Every value of a rendering goes through one of these two, so a compiled text has a
    // placeholder wherever the plain text has a literal, at the cost of one branch per value.
    void WriteValue(const Value& value) {
        if (style_ != nullptr) [[unlikely]] {
            Placeholder(value);
        } else if (value.Kind() == ValueKind::String) {
            WriteStringLiteral(*this, value.StringValue());  // most literals are strings
        } else {
            WriteLiteral(*this, value);
        }
    }
    void WriteUnicodeValue(const Value& text) {
        if (style_ != nullptr) [[unlikely]] {
            Placeholder(text);
        } else {
            Put(u'N');
            WriteLiteral(*this, text);
        }
    }
    // Where a compiled text differs: a value becomes "?" or "@pN" and is kept (or, inline, a
    // literal of its type); Null stays the literal NULL, which a parameter of no type could not
    // stand for.
    void Placeholder(const Value& value);
    // The number of the parameter that `value` already is in this statement, or 0.
    std::uint32_t NumberOf(const Value& value) const;

    std::size_t Written() const { return counted_ + static_cast<std::size_t>(next_ - base_); }
    bool Deferring() const { return deferring_; }
    void Defer(const Work& work) {
        pending_.push_back(work);
        deferring_ = true;
    }
    void Put(const char16_t* text, std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only
        }
        // Grow made room for the whole piece within the buffer.
        assert(static_cast<std::size_t>(end_ - next_) >= size);
        char16_t* to = next_;
        next_ += size;
        ShortCopy(to, text, size);
    }
    [[noreturn]] static void TooLong();
    void Count(std::size_t size);
    // The room to write in: what the buffer (or a measurer's scratch area) holds and the limit
    // allows, and never more than a long piece, so that every long piece takes the way through
    // Grow.
    void Bound(std::size_t size = 0);
    // Makes room for a piece of `size` characters, or (true) counts it without writing it.
    bool Grow(std::size_t size);
    // A long piece of text can be written over and over with no part met again: a literal in
    // each item of a list, a table's name before each of its columns, a client's text wherever
    // the client stands. So every long piece counts as text written again; a measurer only
    // counts it (true).
    bool CountLong(std::size_t size);
    Text TakeText();
    std::size_t Capacity() const { return base_ == first_ ? kFirstCapacity : out_.size() - kSlack; }
    // Makes room for `capacity` characters, keeping what is written.
    void Reserve(std::size_t capacity);

    void Run(const Object& root);
    void Drain();
    // Puts what one step deferred since `mark` in the order the stack pops it.
    void Settle(std::size_t mark);
    void Expand(const Object& part) {
        const Kind kind = part.GetKind();
        if (IsLeafElement(kind)) {
            // No part in its text: nothing can wait inside it, and it cannot contain itself.
            Cast<SqlElement>(part).Describe(*this);
        } else if (Has<&KindTraits::element>(kind) && part.HeldOnce() && &part != root_) {
            // Held once, by the part that led here: it is met again only inside a rewrite of a
            // part held twice, which carries the marks, and a cycle always passes a part held
            // twice (the top, held by its caller besides, is marked for a rendering a client's
            // text starts).
            ++depth_;
            Cast<SqlElement>(part).Describe(*this);
            --depth_;
        } else {
            ExpandWithParts(part);
        }
    }
    // An element whose text holds parts and that is held more than once, a client's element, or
    // an object that is no element.
    void ExpandWithParts(const Object& part);
    // A part as a measurer takes it: as Expand does, but a literal or keyword held more than
    // once is marked, so that one listed over and over is looked at (for its quotes) once.
    void Measure(const Object& part);
    // A part that waits for its turn; a missing one raises ObjectNotSetError then, or now when
    // nothing waits before it.
    void DeferPart(const Object* part, Place place);
    // A part met again in this rendering: counts its text as written again, and measures the
    // whole once that passes the allowance. Whether that is all (a measurer counts its length).
    bool CountMetAgain(const Object& element);
    // The element's text is written: its length is known for the rest of the rendering. (A
    // measurer may have left its own mark meanwhile.)
    void Finish(const Object& element, std::size_t start) {
        // A length, never the mark of an element still open.
        assert(Written() - start < UINT32_MAX);
        element.renderId_ = id_;
        element.renderSize_ = static_cast<std::uint32_t>(Written() - start);
    }
    void Foreign(const Object& part);
    void WriteItems(ListCursor& cursor);
    // What remains of a list waits for its turn.
    void Wait(const ListCursor& rest);
    void Resume(std::uint32_t index);
    [[gnu::always_inline]] inline void Item(const Value& item, ItemRule rule, Place place);
    void WriteColumn(SqlRelation* relation, const CompactText& name);
    // Names, aliases and columns are most of a statement's text: room is made once for each,
    // and a short name is moved whole into the slack past the text.
    void PutName(const CompactText& name) {
        const std::size_t size = name.size();
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only
        }
        assert(static_cast<std::size_t>(end_ - next_) >= size);
        next_ = name.CopyTo(next_);
    }
    void PutColumn(const CompactText& qualifier, const CompactText& name) {
        const std::size_t qualifierSize = qualifier.size();
        const std::size_t size = name.size() + (qualifierSize == 0 ? 0 : qualifierSize + 1);
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only
        }
        if (qualifierSize != 0) {
            next_ = qualifier.CopyTo(next_);
            *next_++ = u'.';
        }
        next_ = name.CopyTo(next_);
    }
    void PutColumn(std::u16string_view qualifier, const CompactText& name) {
        const std::size_t size = name.size() + (qualifier.empty() ? 0 : qualifier.size() + 1);
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only
        }
        if (!qualifier.empty()) {
            ShortCopy(next_, qualifier.data(), qualifier.size());
            next_ += qualifier.size();
            *next_++ = u'.';
        }
        next_ = name.CopyTo(next_);
    }
    // A client's relation is asked for its qualifier once in a rendering.
    std::u16string_view ForeignQualifier(SqlRelation& relation);
    [[noreturn, gnu::noinline]] static void RaiseNearField(const CompactText& fieldName,
                                                           const KestrelError& error);
    // Measures the whole text from the top, once; after that the writer knows its length.
    void MeasureAll();
    // Whether `rendering` is another writer still running on this thread.
    bool OpenInAnother(std::uint32_t rendering) const;

    std::size_t longest_;
    bool measuring_;
    // Compiling: how placeholders are written (null for a plain text), where their values go
    // (null for a measurer, which only counts), and how many were written.
    const Placeholders* style_;
    std::vector<Value>* values_;
    std::uint32_t placed_ = 0;  // placeholders written ("?") or parameters made ("@pN")
    // Values told apart by kind and content, not by where they are: SQL Server matches a
    // select-list expression with a GROUP BY item by its text, and two expressions built apart
    // from equal values are the same expression to it only when their values are written alike.
    struct ValueContentHash {
        std::size_t operator()(const Value& value) const noexcept;
    };
    struct SameValueContent {
        bool operator()(const Value& a, const Value& b) const noexcept;
    };
    // Numbered: each value met with its parameter, so that a value met again (a part written
    // twice, or an equal value elsewhere) is the same parameter and an expression written twice
    // stays the same expression. Made by the first parameter.
    std::unique_ptr<std::unordered_map<Value, std::uint32_t, ValueContentHash, SameValueContent>>
        numbered_;
    // Positional: the values KeepInline was given.
    std::unique_ptr<std::unordered_set<Value, ValueContentHash, SameValueContent>> inline_;
    bool measured_all_ = false;
    std::size_t repeated_ = 0;  // the text written again for parts met again
    std::size_t repeatedBeforeMeasuring_ = kRepeatedBeforeMeasuring;
    ThreadRenderings* thread_;
    std::uint32_t id_;
    Captures& captures_;
    const SqlWriter* outer_;  // the writer running on this thread when this one began, if any
    // Lent to relations that make their qualifier; the library's own never do.
    Text scratch_;
    const Object* root_ = nullptr;
    Place rootPlace_ = Place::AsWritten;
    Place place_ = Place::AsWritten;  // the element being described
    // Writing: the text, written from base_ up to next_, into first_ while it fits (a typical
    // statement allocates only the text it returns), then into out_, sized to its capacity and cut
    // to the text at the end. Measuring: out_ is a scratch area written over and over, counted_
    // the characters that went through it before.
    Text out_;
    char16_t first_[kFirstCapacity + kSlack];
    std::size_t counted_ = 0;
    char16_t* base_ = nullptr;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
    ChunkedStack<Work> pending_;  // what remains, the next piece last
    bool deferring_ = false;      // whether the next piece waits: pieces before it are pending
    int depth_ = 0;               // parts being written by nested calls
    std::vector<ListCursor> lists_;
    LiteralLengths* literalLengths_ = nullptr;  // a measurer's
};

}  // namespace kestrel
