#pragma once

#include <cstdint>

#include "kestrel/model/SqlElement.h"

namespace kestrel {

class SqlWriter;

// Which of the library's interfaces an element of the library answers besides SqlElement, so
// that the library asks its own objects without a cast.
enum class NodeRole : std::uint8_t { Element, Condition, Field, Relation };

// The base of every element of the library: ToSql is one rendering by the writer, which asks the
// element to schedule its pieces instead of calling it recursively.
class Node : public SqlElement {
  public:
    Text ToSql() final;
    Node* LibraryNode() noexcept final { return this; }
    std::shared_ptr<SqlElement> AsElement() override { return SharedFromThis<SqlElement>(this); }
    NodeRole Role() const noexcept { return role_; }

    // Schedules this element's text on the writer, piece by piece in the order of the text: the
    // writer renders the pieces once this returns.
    virtual void WriteSql(SqlWriter& writer) = 0;
    // Writes the rest of the text from `step`, which WriteSql handed to the writer's Finish when
    // a part before it had to wait: the rest is read when its turn comes (an alias that may
    // change in place is read then too).
    virtual void ContinueSql(SqlWriter& writer, std::uint32_t step);

  protected:
    explicit Node(NodeRole role) noexcept : role_(role) {}

  private:
    friend class SqlWriter;

    NodeRole role_;
    // Set while the writer is inside this element's text: meeting it again then means the
    // element contains itself.
    bool writing_ = false;
};

}  // namespace kestrel
