#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrel/render/Captures.h"
#include "kestrel/render/ChunkedStack.h"
#include "kestrel/render/RenderMarks.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// The general writer's state, one for each of its passes: the pending work on a stack of its own
// and the lists that wait; for the count-only pass, its marks and what it learned of long
// literals. A writer off the plain road points to it.
struct SqlWriter::General {
    // One piece of pending work: nothing to allocate or release, and small, since a deep tree
    // holds a few for each level while it is written.
    struct Work {
        const void* what;
        std::uint32_t size;  // a text's length, a waiting list's index, where a text began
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
    // A measurer's knowledge of long string literals: by where each text is, which stays as it
    // is while a measurer counts (no client's code runs then), its size and its length in quotes
    // with its quotes doubled.
    class LiteralLengths {
      public:
        std::size_t Of(std::u16string_view text);

      private:
        std::unordered_map<const char16_t*, std::pair<std::size_t, std::size_t>> lengths_;
    };

    // The first try (no captures, no marks), the count-only pass (marks), or the write after it.
    General(Captures* shared, RenderMarks* countMarks) : captures(shared), marks(countMarks) {}

    // Writes (or counts) the whole statement of `out`, which is off the plain road from now on.
    void Run(SqlWriter& out);
    // What an element's pieces and a list's items leave for later, in the order of the text.
    void Push(const Work& work) { pending.push_back(work); }
    void Wait(const ListCursor& rest);
    // The items of a list from its cursor on, until one waits for work of its own: the rest of
    // the list waits after it.
    void WriteItems(SqlWriter& out, ListCursor& cursor);

    ChunkedStack<Work> pending;  // what remains, the next piece last
    std::vector<ListCursor> lists;
    // The clients' answers; none on the first try, which gives up where a client stands.
    Captures* captures;
    RenderMarks* marks;  // the count-only pass's; the write knows there is no loop
    // The write's, where the text of each shared part was first written: met again, it is
    // copied. Null where a part met again has values to send again ("?" each its own).
    RenderMarks* copies = nullptr;
    int nested = 0;  // parts held once being written by nested calls
    // The first try's shared parts whose text is being written, innermost last: one met again
    // meanwhile is a loop, which the count finds and names.
    std::vector<const Object*> openShared;
    LiteralLengths literalLengths;
    // The count-only pass running on this thread when this one began, if any: a client's text
    // can start a rendering inside one, and an element still open there contains itself.
    const General* outer = nullptr;

    // Whether this is the first try, which writes at once and gives up where it would need to
    // count first (GiveUp).
    bool FirstTry() const noexcept { return captures == nullptr; }
    [[noreturn]] static void GiveUp();
    // A part held once by the part that led here, written by a nested call while the depth
    // allows.
    bool Nests(const Object& part, const SqlWriter& out) const noexcept {
        const Kind kind = part.GetKind();
        return nested < kDirectDepth && Has<&KindTraits::element>(kind) &&
               (IsLeafElement(kind) || (part.HeldOnce() && &part != out.root_));
    }

  private:
    void Drain(SqlWriter& out);
    // A part when its turn comes: a client's object from its capture; an element held more
    // than once, counting, marked while its text is counted and counted once at each place.
    void Expand(SqlWriter& out, const Object& part, Place place);
    // An element's pieces, as pending work.
    void Record(SqlWriter& out, const SqlElement& element);
    void Foreign(SqlWriter& out, const Object& part);
    // Whether `element` is open in a count-only pass further out on this thread.
    bool OpenFurtherOut(const Object& element) const;
    void Resume(SqlWriter& out, std::uint32_t index);
    // Where a pass that a client's text starts finds the one it runs in.
    static thread_local const General* innermost;
};

}  // namespace kestrel
