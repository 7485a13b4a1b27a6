#include "kestrel/render/SqlWriter.h"

#include <algorithm>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/render/Node.h"

namespace kestrel {

namespace {

// Enough for a typical statement without growing; a longer text grows by doubling.
constexpr std::size_t kFirstCapacity = 240;
// How many parts may be written by nested calls before the writer schedules them instead: a
// shallow tree renders without any bookkeeping, a deep one on a bounded machine stack.
constexpr int kDirectDepth = 24;

}  // namespace

Text SqlWriter::Render(Node& root) {
    SqlWriter writer;
    writer.out_.reserve(kFirstCapacity);
    writer.ExpandNode(root);
    writer.Settle(0);
    writer.Drain();
    return std::move(writer.out_);
}

SqlWriter::~SqlWriter() {
    // After an error: the elements still being written are no longer.
    for (const Work& work : pending_) {
        if (work.kind == WorkKind::End || work.kind == WorkKind::Finish) {
            work.node->writing_ = false;
        }
    }
}

void SqlWriter::Append(std::u16string_view text) {
    if (pending_.size() == mark_) {
        out_.append(text);
        return;
    }
    Work work;
    work.text = text.data();
    work.size = static_cast<std::uint32_t>(text.size());
    work.kind = WorkKind::Fixed;
    Schedule(work);
}

void SqlWriter::Part(Object* part) {
    if (pending_.size() == mark_ && depth_ < kDirectDepth) {
        ++depth_;
        Expand(part);
        --depth_;
        return;
    }
    Work work;
    work.object = part;
    work.size = 0;
    work.kind = WorkKind::Part;
    Schedule(work);
}

bool SqlWriter::ElementIfAny(Object& object) {
    if (object.LibraryNode() != nullptr) {
        Part(&object);
        return true;
    }
    std::shared_ptr<SqlElement> element = object.AsElement();
    if (!element) {
        return false;
    }
    if (pending_.size() == mark_) {
        out_ += element->ToSql();
    } else {
        held_.push_back(object.shared_from_this());
        Part(&object);
    }
    return true;
}

void SqlWriter::List(const ValueList* list, std::u16string_view separator, ItemWriter writeItem) {
    lists_.push_back(ListCursor{list, nullptr, writeItem, separator, 1, 0, 0, false, false});
    Work work;
    work.object = nullptr;
    work.size = static_cast<std::uint32_t>(lists_.size() - 1);
    work.kind = WorkKind::List;
    Schedule(work);
}

void SqlWriter::Finish(Node& node, std::uint32_t step) {
    Work work;
    work.node = &node;
    work.size = step;
    work.kind = WorkKind::Finish;
    Schedule(work);
}

void SqlWriter::Settle(std::size_t mark) {
    if (pending_.size() - mark > 1) {
        std::reverse(pending_.begin() + mark, pending_.end());
    }
}

void SqlWriter::Drain() {
    while (!pending_.empty()) {
        const Work work = pending_.back();
        pending_.pop_back();
        const std::size_t mark = pending_.size();
        mark_ = mark;
        switch (work.kind) {
            case WorkKind::Fixed:
                out_.append(work.text, work.size);
                continue;
            case WorkKind::End:
                work.node->writing_ = false;
                continue;
            case WorkKind::Part:
                Expand(work.object);
                break;
            case WorkKind::Finish:
                try {
                    work.node->ContinueSql(*this, work.size);
                } catch (...) {
                    work.node->writing_ = false;
                    throw;
                }
                EndAfter(*work.node, mark);
                break;
            case WorkKind::List:
                Advance(work.size);
                break;
        }
        Settle(mark);
    }
}

void SqlWriter::Expand(Object* part) {
    if (part == nullptr) {
        throw ObjectNotSetError();
    }
    if (Node* node = part->LibraryNode()) {
        ExpandNode(*node);
        return;
    }
    std::shared_ptr<SqlElement> element = part->AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    out_ += element->ToSql();
}

void SqlWriter::ExpandNode(Node& node) {
    if (node.writing_) {
        // Its text would never end; without this the buffer would grow until memory runs out.
        throw InvalidCallError(Joined({u"The element contains itself: a ", node.TypeName(),
                                       u" is part of its own SQL text, which would never end"}));
    }
    const std::size_t mark = pending_.size();
    node.writing_ = true;
    try {
        node.WriteSql(*this);
    } catch (...) {
        node.writing_ = false;
        throw;
    }
    if (pending_.size() > mark && pending_.back().kind == WorkKind::Finish &&
        pending_.back().node == &node) {
        return;  // its last step ends it
    }
    EndAfter(node, mark);
}

void SqlWriter::EndAfter(Node& node, std::size_t mark) {
    if (pending_.size() == mark) {
        // Nothing left for later: the element's text is complete.
        node.writing_ = false;
        return;
    }
    Work end;
    end.node = &node;
    end.size = 0;
    end.kind = WorkKind::End;
    Schedule(end);
}

void SqlWriter::Advance(std::uint32_t index) {
    ListCursor& cursor = lists_[index];
    if (!cursor.started) {
        if (cursor.list == nullptr) {
            throw ObjectNotSetError();
        }
        cursor.started = true;
        cursor.start = out_.size();
        cursor.stored = cursor.list->Stored();
        cursor.count = cursor.list->Count();
    }
    if (cursor.next > cursor.count) {
        cursor.done = true;
        while (!lists_.empty() && lists_.back().done) {
            lists_.pop_back();
        }
        return;
    }
    const std::int32_t position = cursor.next++;
    const ItemWriter writeItem = cursor.writeItem;
    if (out_.size() > cursor.start) {
        out_.append(cursor.separator);
    }
    const std::vector<Value>* stored = cursor.stored;
    if (stored != nullptr && static_cast<std::size_t>(position) <= stored->size()) {
        writeItem(*this, (*stored)[static_cast<std::size_t>(position) - 1]);
    } else {
        const std::size_t mark = pending_.size();
        const Value item = cursor.list->Item(position);
        writeItem(*this, item);
        if (pending_.size() != mark && item.IsObject()) {
            held_.push_back(item.ObjectValue());
        }
    }
    // The rest of the list comes after this item.
    Work rest;
    rest.object = nullptr;
    rest.size = index;
    rest.kind = WorkKind::List;
    Schedule(rest);
}

}  // namespace kestrel
