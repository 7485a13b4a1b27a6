#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

class SqlElement;

// How the items of a list scheduled on the writer become text.
enum class ListItems {
    // An element renders itself; any other value is written as a literal (an object that is no
    // element is refused as a literal is).
    ElementsOrLiterals,
    // A field renders itself; any other value is raw SQL through the to-text conversion, Null and
    // Empty adding nothing.
    FieldsOrRawText,
    // Each item must be an element; a missing one raises ObjectNotSetError.
    Elements,
};

// One rendering in progress: every element appends to one buffer, and an element's parts are
// scheduled as work items instead of being rendered by nested calls, so the depth of a tree costs
// heap, not machine stack, and the total cost follows the length of the text.
//
// An element's WriteSql schedules its pieces in the order they appear in the text; the writer
// renders them in that order once WriteSql returns. Errors propagate unchanged and the partial
// text is dropped.
class SqlWriter {
  public:
    // Renders the element from the top: the text its ToSql gives.
    static Text Render(SqlElement& element);

    // A literal of the program, which outlives every rendering.
    template <std::size_t N>
    void Append(const char16_t (&literal)[N]) {
        Work work;
        work.fixedText = std::u16string_view(literal, N - 1);
        Schedule(std::move(work));
    }
    void Append(Text text);
    // A part to render in its turn. A missing part raises ObjectNotSetError, a part that is no
    // element TypeMismatchError, both when its turn comes.
    void Element(std::shared_ptr<Object> part);
    // The current items of `list`, read when the list's turn comes, each preceded by `separator`
    // when the list's text so far is not empty.
    void List(std::shared_ptr<ValueList> list, ListItems items, Text separator);

  private:
    // A list in progress: where it stands in its items, and where its text began in the buffer.
    struct ListCursor {
        std::shared_ptr<ValueList> list;
        ListItems items = ListItems::Elements;
        Text separator;
        bool started = false;
        std::int32_t next = 1;
        std::int32_t count = 0;
        std::size_t start = 0;
    };

    // One piece of pending work, kept small because a deep tree keeps many of them waiting. A
    // plain struct rather than a variant: only the member its kind names is used.
    struct Work {
        enum class Kind { FixedText, OwnedText, Part, List };
        Kind kind = Kind::FixedText;
        std::u16string_view fixedText;
        Text text;
        std::shared_ptr<Object> part;
        std::unique_ptr<ListCursor> list;
    };

    SqlWriter() = default;
    void Drain();
    void Schedule(Work work);
    void RenderPart(const std::shared_ptr<Object>& part);
    void Advance(std::unique_ptr<ListCursor> cursor);
    void WriteItem(ListItems items, const Value& item);

    Text out_;
    std::vector<Work> pending_;    // what remains, the next piece last
    std::vector<Work> scheduled_;  // what the element being written has scheduled, in order
};

}  // namespace kestrel
