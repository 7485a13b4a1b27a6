#pragma once

#include <cstdint>

#include "kestrel/model/CompactText.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/SqlFrameBound.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// The window of an OVER clause: its PARTITION BY and ORDER BY items and its frame. It never
// changes once made: each operation gives a new window, so one window may serve many calls and
// a call's text never changes under it. Made empty by the SQL object's Window; `f.Over(window)`
// writes «f OVER (PARTITION BY ... ORDER BY ... ROWS BETWEEN ... AND ...)». The operations are
// defined in kestrel/vocabulary/, above the nodes they check their items against.
class SqlWindow final : public Object {
  public:
    enum class Frame : std::uint8_t { None, Rows, Range };
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Window; }
    SqlWindow() noexcept : Object(Kind::Window) {}
    SqlWindow(ValueVector partition, ValueVector order, Frame frame, CompactText frameText) noexcept
        : Object(Kind::Window),
          partition_(std::move(partition)),
          order_(std::move(order)),
          frame_(frame),
          frameText_(std::move(frameText)) {}

    // The items added to those the window has: fields and function calls (PARTITION BY), and
    // their Asc or Desc (ORDER BY); the list as Select's. Anything else raises InvalidCallError.
    Ref<SqlWindow> PartitionBy(ValueArray items) const;
    Ref<SqlWindow> OrderBy(ValueArray items) const;
    // «ROWS BETWEEN start AND end», or without an end «ROWS start» (from UNBOUNDED PRECEDING, n
    // PRECEDING or CURRENT ROW to the current row). RANGE takes UNBOUNDED and CURRENT ROW only.
    // A frame that ends before it starts raises InvalidCallError; a missing start
    // ObjectNotSetError. A frame replaces the one the window has.
    Ref<SqlWindow> Rows(Ref<SqlFrameBound> start, Ref<SqlFrameBound> end = nullptr) const;
    Ref<SqlWindow> Range(Ref<SqlFrameBound> start, Ref<SqlFrameBound> end = nullptr) const;

    const ValueVector& Partition() const noexcept { return partition_; }
    const ValueVector& Order() const noexcept { return order_; }
    Frame FrameKind() const noexcept { return frame_; }
    // «ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW»; empty without a frame.
    const CompactText& FrameText() const noexcept { return frameText_; }

  private:
    Ref<SqlWindow> Framed(Frame frame, const Ref<SqlFrameBound>& start,
                          const Ref<SqlFrameBound>& end) const;

    ValueVector partition_;
    ValueVector order_;
    Frame frame_ = Frame::None;
    CompactText frameText_;
};

}  // namespace kestrel
