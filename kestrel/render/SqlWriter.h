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
#include "kestrel/model/Collection.h"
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
// (its Describe); the writer writes them.
//
// Most statements take the plain road: each piece written at once, a part by a nested call, with
// no bookkeeping at all. The plain writer keeps to bounds it can check for nothing: a bounded
// depth, a bounded number of parts held elsewhere too, a bounded length, and no client object
// (a client's element, list or qualifier). Past any of them it gives up, and the general writer
// writes the statement from the start (GeneralWriter.cpp) on a stack of its own, so the depth of
// a tree costs heap, not machine stack: at once when only the depth was passed (its first try),
// else with a count-only pass that asks each client once, finds an element that contains
// itself, and measures each shared part once, so that a text past the limit is refused before
// it is written; then a write of exactly that size. Errors propagate unchanged and the partial
// text is dropped.
//
// An element met again while its own text is still being written contains itself: that raises
// InvalidCallError instead of writing without end. A client's text is asked for once in a
// rendering and a client's list read once, however often they appear and however renderings
// nest (a client's text may start another).
class SqlWriter {
  public:
    // The longest text the writer makes: the largest batch the server accepts (65,536 packets of
    // at most 32,767 bytes) is about 2^30 UTF-16 characters, and a longer text could not be
    // returned as a client's string in any case.
    static constexpr std::size_t kLongestText = std::size_t{1} << 30;

    // How much text the plain writer writes before the general writer takes over and measures
    // the whole first: more than a statement of millions of nodes, little enough that a text
    // multiplied past the limit is refused within tens of milliseconds.
    static constexpr std::size_t kRepeatedBeforeMeasuring = std::size_t{1} << 24;

    // The most parameters SQL Server takes in one request, and of them what a compiled statement
    // carries: sp_executesql's own statement and parameter list take two ("@pN"), and a provider
    // that prepares a "?" command with sp_prepexec a third, its handle.
    static constexpr std::uint32_t kMostParameters = 2100;
    static constexpr std::uint32_t kMostNumberedParameters = kMostParameters - 2;
    static constexpr std::uint32_t kMostPositionalParameters = kMostParameters - 3;

    // The text of one of the library's elements. The limits are the library's own except in
    // tests, which set them low to reach what a gigabyte would (and the second to 0 to send
    // every statement the general way).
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

    // The pieces of an element's text, in order. Each is written at once on the plain road; off
    // it, each takes its way aside (the ...Aside members), which the general writer keeps in
    // files of its own. The plain road tests nothing for that where it can help it: a text piece
    // finds no room (end_ is next_ off the plain road), a part finds the depth used up (depth_).

    // A text that stays as it is while the rendering lasts: a literal of the program, or a name
    // that never changes once its element is made.
    [[gnu::always_inline]] void Fixed(std::u16string_view text) { Put(text.data(), text.size()); }
    // The same for a name the element keeps.
    void Name(const CompactText& name) { PutName(name, Step::Fixed); }
    // An alias, which may change in place: read when its turn comes.
    void Alias(const CompactText& alias) { PutName(alias, Step::Alias); }
    // A part standing at `place`; a missing one raises ObjectNotSetError, one that is no element
    // TypeMismatchError.
    void Part(const Object* part, Place place) {
        if (depth_ < kDirectDepth && part != nullptr) [[likely]] {
            place_ = place;
            Expand(*part);
        } else {
            PartAside(part, place);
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
    void Literal(const Value& value) {
        if (valuesAside_) [[unlikely]] {
            LiteralAside(value, Step::Literal);
        } else if (value.Kind() == ValueKind::String) {
            WriteStringLiteral(*this, value.StringValue());  // most literals are strings
        } else {
            WriteLiteral(*this, value);
        }
    }
    // A text value that stays as it is while the rendering lasts, written as a Unicode literal.
    void UnicodeLiteral(const Value& text) {
        if (valuesAside_) [[unlikely]] {
            LiteralAside(text, Step::UnicodeLiteral);
        } else {
            Put(u'N');
            WriteLiteral(*this, text);
        }
    }
    // The items of `list`, counted when its turn comes, each written by `rule` at `place` and
    // preceded by `separator` when the list's text so far is not empty. A missing list raises
    // ObjectNotSetError in its turn.
    void List(const ValueList* list, std::u16string_view separator, ItemRule rule, Place place) {
        if (depth_ < kAside && Is<Collection>(list)) [[likely]] {
            WriteItems(Cast<Collection>(list)->Items(), separator, rule, place);
        } else {
            ListAside(list, nullptr, separator, rule, place);
        }
    }
    // The same for items the element keeps itself, which stay as they are while the rendering
    // lasts (or those of `list`, which it reads when they are lost).
    void Items(const ValueVector& items, std::u16string_view separator, ItemRule rule, Place place,
               const ValueList* list = nullptr) {
        if (depth_ < kAside) [[likely]] {
            WriteItems(items, separator, rule, place);
        } else {
            ListAside(list, &items, separator, rule, place);
        }
    }
    // "qualifier.name" for the column `name` of `relation` (the name alone when the qualifier
    // is empty). An error getting the qualifier is raised as InvalidCallError naming the column.
    void Column(SqlRelation* relation, const CompactText& name) {
        if (depth_ < kAside && relation != nullptr &&
            (relation->GetKind() == Kind::Table || relation->GetKind() == Kind::Join)) [[likely]] {
            // A table's or join's qualifier is its own text and never fails.
            PutColumn(Cast<NamedRelation>(*relation).QualifierText(), name);
        } else {
            ColumnAside(relation, name);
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

    // Whether this writer only measures the text (the general writer's count-only pass).
    bool Measuring() const noexcept { return measuring_; }
    // A measurer's count of a string literal longer than kLongPiece, in quotes with its quotes
    // doubled: a text repeated (one value in every item of a list) is looked at for its quotes
    // once. No client's code runs while a measurer counts, so a text stays where it is.
    void CountStringLiteral(std::u16string_view text);
    // A long text the writer is about to write in pieces too short to count on their own (a
    // literal between its doubled quotes): the plain writer makes sure it stays within its
    // bound, so that the general writer measures such a text before it is written.
    void WritingInShortPieces(std::size_t size) {
        if (size > bound_ - Written()) {
            PastBound();
        }
    }

    // For the literal writers: text straight into the rendering.
    void Put(std::u16string_view text) { Put(text.data(), text.size()); }
    void Put(char16_t character) { Put(&character, 1); }
    // `text` between single quotes, room made once for all three.
    void PutQuoted(std::u16string_view text) {
        const std::size_t size = text.size() + 2;
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only, or dropped
        }
        char16_t* to = next_;
        next_ += size;
        to[0] = u'\'';
        ShortCopy(to + 1, text.data(), text.size());
        to[size - 1] = u'\'';
    }

  private:
    // Which road the writer is on, read only off the plain road's fast paths.
    enum class Road : std::uint8_t {
        Plain,      // each piece written at once
        GaveUp,     // the plain writer passed a bound: what remains of it is dropped
        Recording,  // the general writer takes an element's pieces as pending work
        Running,    // the general writer writes (or counts) a piece of pending work
    };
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
    struct General;
    friend struct General;

    // How many parts the plain writer writes by nested calls before it leaves the statement to
    // the general writer: a typical statement is a few deep, and a bounded machine stack holds
    // this many frames of any element.
    static constexpr int kDirectDepth = 48;
    // The depth_ of a writer off the plain road: every part, list and column takes its way
    // aside.
    static constexpr int kAside = 1 << 30;
    // How many parts held more than once the plain writer writes: a part shared in nested
    // parts multiplies the work past any text (a text of nothing repeated 2^40 times), which the
    // general writer measures with each shared part counted once.
    static constexpr std::uint32_t kSharedPartsWritten = 4096;
    // Enough for a typical statement without growing; a longer text grows by half again.
    static constexpr std::size_t kFirstCapacity = 256;
    // Past the room a text may fill, every buffer has this much that a short name's move may
    // write over (see CompactText::CopyTo).
    static constexpr std::size_t kSlack = CompactText::kOverwrite;
    static_assert(kFirstCapacity <= kLongPiece);

    SqlWriter(const Object& root, Place place, std::size_t longest, const Placeholders* style,
              std::vector<Value>* values);
    static Text Write(const SqlElement& root, std::size_t longest,
                      std::size_t repeatedBeforeMeasuring, const Placeholders* style,
                      std::vector<Value>* values, Place place);
    // The whole statement: its top at its place. Both roads begin here.
    void Statement() { Part(root_, rootPlace_); }
    // The plain road: whether it wrote the statement (else it gave up, and what it wrote and
    // raised meanwhile means nothing).
    bool WritePlain();
    // Gives the statement up to the general writer: every piece after this is dropped.
    void Bail();
    // A text past the bound of the plain writer or of the general writer's first try, which
    // give up; the general writer's count refuses it.
    void PastBound();
    // The general writer, from the start (GeneralWriter.cpp).
    static Text WriteGeneral(const Object& root, Place place, std::size_t longest,
                             std::size_t plainLongest, const Placeholders* style,
                             std::vector<Value>* values, bool firstTry);

    void Expand(const Object& part) {
        const Kind kind = part.GetKind();
        if (IsLeafElement(kind)) [[likely]] {
            // No part in its text: it cannot contain itself.
            Cast<SqlElement>(part).Describe(*this);
        } else if (Has<&KindTraits::element>(kind)) {
            if (!part.HeldOnce() && ++sharedWritten_ > kSharedPartsWritten) [[unlikely]] {
                Bail();
                return;
            }
            ++depth_;
            Cast<SqlElement>(part).Describe(*this);
            --depth_;
        } else {
            Unwritable(part);
        }
    }
    // A client's object (the general writer's), or one of the library's that writes no SQL.
    void Unwritable(const Object& part);
    void WriteItems(const ValueVector& items, std::u16string_view separator, ItemRule rule,
                    Place place) {
        const std::size_t start = Written();
        for (const Value& item : items) {
            if (Written() > start) {
                Put(separator);
            }
            Item(item, rule, place);
        }
    }
    [[gnu::always_inline]] inline void Item(const Value& item, ItemRule rule, Place place);
    // Whether a client's code may run now: not on the plain road (which gives up, for the
    // general writer to ask it) nor in the general writer's first try (which gives up too).
    bool MayAskClient();
    // The items' values through the rule, as the plain writer and the general one write them.
    void ItemValue(const Value& item, ItemRule rule, Place place);

    // The ways aside of the pieces (GeneralWriter.cpp).
    void PartAside(const Object* part, Place place);
    void LiteralAside(const Value& value, Step step);
    void ListAside(const ValueList* list, const ValueVector* items, std::u16string_view separator,
                   ItemRule rule, Place place);
    void ColumnAside(SqlRelation* relation, const CompactText& name);
    // A text piece that found no room: whether it is taken aside (recorded or dropped) rather
    // than written.
    bool PutAside(const char16_t* text, std::size_t size);
    bool NameAside(const CompactText& name, Step step);
    // A measurer's piece counted where it is described: where it stands does not matter to a
    // count (its limit is checked again at the end).
    void CountAside(std::size_t size);

    // Every value of a rendering goes through one of these two, so a compiled text has a
    // placeholder wherever the plain text has a literal.
    void WriteValue(const Value& value) {
        if (style_ != nullptr) [[unlikely]] {
            Placeholder(value);
        } else if (value.Kind() == ValueKind::String) {
            WriteStringLiteral(*this, value.StringValue());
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
    // One value for the statement: the first makes room for a typical statement's values in one
    // allocation.
    void Keep(const Value& value);

    std::size_t Written() const { return counted_ + static_cast<std::size_t>(next_ - base_); }
    void Put(const char16_t* text, std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size && PutAside(text, size)) {
            return;  // counted only, taken aside, or dropped
        }
        // Grow made room for the whole piece within the buffer.
        assert(static_cast<std::size_t>(end_ - next_) >= size);
        char16_t* to = next_;
        next_ += size;
        ShortCopy(to, text, size);
    }
    // The `size` characters written from `start` on, again: a shared part's text.
    void PutWritten(std::size_t start, std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;
        }
        // Grow may have moved the text: where it begins is read after.
        assert(counted_ == 0 && start + size <= static_cast<std::size_t>(next_ - base_));
        char16_t* to = next_;
        next_ += size;
        std::char_traits<char16_t>::copy(to, base_ + start, size);
    }
    [[noreturn]] static void TooLong();
    void Count(std::size_t size);
    // The room to write in: what the buffer (or a measurer's scratch area) holds and the bound
    // allows, and never more than a long piece, so that every long piece takes the way through
    // Grow.
    void Bound(std::size_t size = 0);
    // Makes room for a piece of `size` characters, or (true) counts it without writing it, or
    // drops it (the plain writer past its bound).
    bool Grow(std::size_t size);
    Text TakeText();
    std::size_t Capacity() const { return base_ == first_ ? kFirstCapacity : out_.size() - kSlack; }
    // Makes room for `capacity` characters, keeping what is written.
    void Reserve(std::size_t capacity);
    // Off the plain road every text piece takes its way aside, and back on it none does.
    void ClosePieces() { end_ = next_; }
    // The general writer between recording an element's pieces and running its pending work:
    // nothing is written while it records, so the room is as it was (a measurer's count aside).
    void Record() {
        if (road_ != Road::Recording) {
            road_ = Road::Recording;
            openEnd_ = end_;
            ClosePieces();
        }
    }
    void Run() {
        if (road_ == Road::Recording) {
            road_ = Road::Running;
            if (measuring_) {
                Bound();  // it counted pieces meanwhile, which the room must know
            } else {
                end_ = openEnd_;
            }
        }
    }

    // Names, aliases and columns are most of a statement's text: room is made once for each,
    // and a short name is moved whole into the slack past the text.
    void PutName(const CompactText& name, Step step) {
        const std::size_t size = name.size();
        if (static_cast<std::size_t>(end_ - next_) < size && NameAside(name, step)) {
            return;  // counted only, taken aside, or dropped
        }
        assert(static_cast<std::size_t>(end_ - next_) >= size);
        next_ = name.CopyTo(next_);
    }
    void PutColumn(const CompactText& qualifier, const CompactText& name) {
        const std::size_t qualifierSize = qualifier.size();
        const std::size_t size = name.size() + (qualifierSize == 0 ? 0 : qualifierSize + 1);
        if (static_cast<std::size_t>(end_ - next_) < size && Grow(size)) {
            return;  // counted only, or dropped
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
            return;  // counted only, or dropped
        }
        if (!qualifier.empty()) {
            ShortCopy(next_, qualifier.data(), qualifier.size());
            next_ += qualifier.size();
            *next_++ = u'.';
        }
        next_ = name.CopyTo(next_);
    }
    // The column of a relation of the library's own that makes its qualifier, or (general
    // writer) of any relation.
    void WriteColumn(SqlRelation* relation, const CompactText& name);
    // A client's relation is asked for its qualifier once in a rendering (GeneralWriter.cpp).
    std::u16string_view ForeignQualifier(SqlRelation& relation);
    [[noreturn, gnu::noinline]] static void RaiseNearField(const CompactText& fieldName,
                                                           const KestrelError& error);

    std::size_t longest_;
    // The longest text this writer writes: past it, the plain writer and the general writer's
    // first try give up, so that the count measures the whole first; the count and the write
    // after it go to the limit itself.
    std::size_t bound_;
    bool measuring_ = false;
    Road road_ = Road::Plain;
    // Whether a value takes its way aside: compiling, or off the plain road.
    bool valuesAside_;
    // Compiling: how placeholders are written (null for a plain text), where their values go
    // (null for a measurer, which only counts), and how many were written.
    const Placeholders* style_;
    std::vector<Value>* values_;
    std::size_t valuesBefore_ = 0;  // what the caller's vector held already
    std::uint32_t placed_ = 0;      // placeholders written ("?") or parameters made ("@pN")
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
    // Lent to relations that make their qualifier; the library's own never do.
    Text scratch_;
    const Object* root_;
    Place rootPlace_;
    Place place_;    // the element being described
    int depth_ = 0;  // parts being written by nested calls; kAside off the plain road
    std::uint32_t sharedWritten_ = 0;  // parts held more than once written
    bool tooDeep_ = false;             // the plain writer gave up for the depth alone
    General* general_ = nullptr;       // the general writer's pending work, off the plain road
    // The text, written from base_ up to next_, into first_ while it fits (a typical statement
    // allocates only the text it returns), then into out_, sized to its capacity and cut to the
    // text at the end. Measuring: out_ is a scratch area written over and over, counted_ the
    // characters that went through it before.
    char16_t* base_ = nullptr;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
    char16_t* openEnd_ = nullptr;  // end_ while the pieces are closed
    std::size_t counted_ = 0;
    Text out_;
    char16_t first_[kFirstCapacity + kSlack];
};

inline void SqlWriter::Item(const Value& item, ItemRule rule, Place place) {
    if (!item.IsObject()) {
        if (rule == ItemRule::ElementOrLiteral) {
            WriteValue(item);  // most items of a value list: a literal
            return;
        }
    } else if (Object* object = item.ObjectPointer()) {
        // Asked what it is, a client's object runs its code.
        if (object->IsForeign() && !MayAskClient()) [[unlikely]] {
            return;
        }
        switch (rule) {
            case ItemRule::ElementOrLiteral:
                if (Answers(object, Interface::Element)) {
                    Part(object, place);
                    return;
                }
                break;
            case ItemRule::FieldOrRawText:
                if (Answers(object, Interface::Field)) {
                    Part(object, place);
                    return;
                }
                break;
            case ItemRule::Element:
                Part(object, place);
                return;
        }
    }
    ItemValue(item, rule, place);
}

}  // namespace kestrel
