#pragma once

#include <cstdint>

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// One end of a window frame: UNBOUNDED PRECEDING, n PRECEDING, CURRENT ROW, n FOLLOWING or
// UNBOUNDED FOLLOWING. Made by the SQL object's UnboundedPreceding, Preceding(n), CurrentRow,
// Following(n) and UnboundedFollowing; it never changes.
class SqlFrameBound final : public Object {
  public:
    enum class Edge : std::uint8_t {
        UnboundedPreceding,
        Preceding,
        CurrentRow,
        Following,
        UnboundedFollowing
    };
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::FrameBound;
    }
    // `rows` counts for Preceding and Following only: a whole number from 0.
    explicit SqlFrameBound(Edge edge, std::int32_t rows = 0) noexcept
        : Object(Kind::FrameBound), edge_(edge), rows_(rows) {}

    Edge GetEdge() const noexcept { return edge_; }
    std::int32_t Rows() const noexcept { return rows_; }
    // Where the bound falls from the partition's first row to its last, the current row at 0: a
    // frame ends no earlier than it starts.
    std::int64_t Position() const noexcept;
    // Its text in a frame: «UNBOUNDED PRECEDING», «3 PRECEDING», «CURRENT ROW», ...
    Text Sql() const;

  private:
    Edge edge_;
    std::int32_t rows_;
};

}  // namespace kestrel
