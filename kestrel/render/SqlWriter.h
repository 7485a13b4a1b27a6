#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueList.h"
#include "kestrel/render/SmallStack.h"

namespace kestrel {

class Node;
class SqlWriter;

// How one item of a list becomes text: its caller's rule, given the writer and the item.
using ItemWriter = void (*)(SqlWriter& writer, const Value& item);

// One rendering in progress. Every element appends to one buffer. An element's WriteSql gives
// its pieces in the order they appear in the text: a piece that nothing waits before is written
// at once (a part by a nested call, up to a bounded depth, a list item by item); any other is
// scheduled as a small work item and written once WriteSql returns. So a shallow tree renders
// without bookkeeping, the depth of a deep one costs a little heap, not machine stack, and the
// total cost follows the length of the text. Errors propagate unchanged and the partial text is
// dropped.
//
// An element met again while its own text is still being written contains itself: that raises
// InvalidCallError instead of writing without end.
//
// The tree stays alive while it renders: its root holds every part. A part that only a client's
// list handed out is held by the writer until the rendering ends.
class SqlWriter {
  public:
    // The longest text the writer makes: the largest batch the server accepts (65,536 packets of
    // at most 32,767 bytes) is about 2^30 UTF-16 characters, and a longer text could not be
    // returned as a client's string in any case. Shared parts can multiply a tree's text far
    // past memory; such a rendering ends with OutOfMemoryError instead.
    static constexpr std::size_t kLongestText = std::size_t{1} << 30;

    // The text of the element, from the top; OutOfMemoryError once it would pass `longest`.
    static Text Render(Node& root, std::size_t longest = kLongestText);

    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;
    ~SqlWriter();

    // A text that stays as it is while the rendering lasts: a literal of the program, or a member
    // of an element that never changes once the element is made.
    void Append(std::u16string_view text) {
        if (WritingNow()) {
            Write(text);
        } else {
            ScheduleText(text);
        }
    }
    // A string literal of the program, whose length the compiler knows.
    template <std::size_t N>
    void Append(const char16_t (&literal)[N]) {
        if (WritingNow()) {
            Write(literal);
        } else {
            ScheduleText(std::u16string_view(literal, N - 1));
        }
    }
    // Whether a text written now goes straight into the buffer: nothing is waiting before it.
    bool WritingNow() const { return pending_.size() == mark_; }
    // Writes into the buffer at once, for an element that writes its own text while WritingNow
    // holds (a text that may change, such as an alias, is read this way when its turn comes).
    void Write(std::u16string_view text) { Put(text.data(), text.size()); }
    void Write(char16_t character) {
        Reserve(1);
        *next_++ = character;
    }
    template <std::size_t N>
    void Write(const char16_t (&literal)[N]) {
        Put(literal, N - 1);
    }
    // A part to render in its turn. A missing part raises ObjectNotSetError, a part that is no
    // element TypeMismatchError, both when its turn comes.
    void Part(Object* part) {
        if (WritingNow() && depth_ < kDirectDepth) {
            Expand(part);
        } else {
            SchedulePart(part);
        }
    }
    // Renders `object` in its turn when it is an element (a client's through its ToSql, at
    // once) and answers true; answers false for any other object.
    bool ElementIfAny(Object& object);
    // The items of `list`, counted when the list's turn comes, each written by `writeItem` and
    // preceded by `separator` when the list's text so far is not empty. A missing list raises
    // ObjectNotSetError in its turn.
    void List(const ValueList* list, std::u16string_view separator, ItemWriter writeItem);
    // Calls node.ContinueSql(step) in its turn, as the last piece of the node's text: the node's
    // text ends with that step and what it writes or schedules.
    void Finish(Node& node, std::uint32_t step);

  private:
    enum class WorkKind : std::uint8_t { Fixed, Part, Finish, List, End };
    // One piece of pending work: 16 bytes, nothing to allocate or release.
    struct Work {
        union {
            const char16_t* text;
            Object* object;
            Node* node;
        };
        std::uint32_t size;  // the text's length, the step, or the list's place in lists_
        WorkKind kind;
    };
    // A list in progress: where it stands in its items, and where its text began in the buffer.
    struct ListCursor {
        const ValueList* list;
        const std::vector<Value>* stored;
        ItemWriter writeItem;
        std::u16string_view separator;
        std::int32_t next;
        std::int32_t count;
        std::size_t start;
        bool started;
        bool done;
    };

    // How many parts may be written by nested calls before the writer schedules them instead: a
    // shallow tree renders without any bookkeeping, a deep one on a bounded machine stack.
    static constexpr int kDirectDepth = 24;
    static constexpr std::size_t kShortText = 4;

    explicit SqlWriter(std::size_t longest);
    // The text written so far, handed out once the rendering ends.
    Text TakeText();
    std::size_t Written() const { return static_cast<std::size_t>(next_ - out_.data()); }
    void Reserve(std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size) {
            Grow(size);
        }
    }
    void Put(const char16_t* text, std::size_t size) {
        Reserve(size);
        char16_t* to = next_;
        next_ += size;
        if (size <= kShortText) {
            // Most names, aliases and separators: cheaper copied here than by a call.
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = text[i];
            }
        } else {
            std::char_traits<char16_t>::copy(to, text, size);
        }
    }
    void Grow(std::size_t size);
    void ScheduleText(std::u16string_view text);
    void SchedulePart(Object* part);
    void Schedule(const Work& work) { pending_.push_back(work); }
    void Drain();
    // Writes the part now, a step deeper; whatever it leaves for later is scheduled.
    void Expand(Object* part);
    // A client's element, by its own ToSql; any other object raises TypeMismatchError.
    [[gnu::noinline]] void WriteForeign(Object& part);
    // After the node's text up to its last step: it is complete unless that step scheduled more.
    void EndAfter(Node& node, std::size_t mark);
    // Writes the list's items from where the cursor stands while nothing waits; once an item
    // leaves work for later, the rest of the list is scheduled after it.
    void WriteItems(ListCursor& cursor);
    void Resume(std::uint32_t index);
    // Puts what a step scheduled since `mark`, in the order of the text, in the order the stack
    // pops it.
    void Settle(std::size_t mark);

    // The buffer: sized to its capacity, which never passes longest_, written up to next_, cut
    // to the text at the end.
    std::size_t longest_;
    Text out_;
    char16_t* next_;
    char16_t* end_;
    SmallStack<Work, 48> pending_;  // what remains, the next piece last
    std::size_t mark_ = 0;          // where the step now running began to schedule, in order
    int depth_ = 0;                 // parts being written by nested calls
    SmallStack<ListCursor, 4> lists_;
    std::vector<std::shared_ptr<Object>> held_;
};

}  // namespace kestrel
