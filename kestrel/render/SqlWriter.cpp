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

// Kept out of the writer's steps, so that the frame of every step stays small.
[[noreturn, gnu::noinline]] void RaiseContainsItself(const Node& node) {
    throw InvalidCallError(Joined({u"The element contains itself: a ", node.TypeName(),
                                   u" is part of its own SQL text, which would never end"}));
}

}  // namespace

Text SqlWriter::Render(Node& root, std::size_t longest) {
    SqlWriter writer(longest);
    writer.Expand(&root);
    if (!writer.pending_.empty()) {
        writer.Settle(0);
        writer.Drain();
    }
    return writer.TakeText();
}

SqlWriter::SqlWriter(std::size_t longest) : longest_(longest), out_(kFirstCapacity, u'\0') {
    if (longest_ < kFirstCapacity) {
        out_.resize(longest_);  // only tests set so low a limit
    }
    next_ = out_.data();
    end_ = next_ + out_.size();
}

SqlWriter::~SqlWriter() {
    // After an error: the elements still being written are no longer.
    for (const Work& work : pending_) {
        if (work.kind == WorkKind::End || work.kind == WorkKind::Finish) {
            work.node->writing_ = false;
        }
    }
}

Text SqlWriter::TakeText() {
    out_.resize(Written());
    return std::move(out_);
}

void SqlWriter::Grow(std::size_t size) {
    const std::size_t written = Written();
    if (size > longest_ - written) {
        throw OutOfMemoryError();
    }
    out_.resize(std::min(std::max(out_.size() * 2, written + size), longest_));
    next_ = out_.data() + written;
    end_ = out_.data() + out_.size();
}

void SqlWriter::ScheduleText(std::u16string_view text) {
    Work work;
    work.text = text.data();
    work.size = static_cast<std::uint32_t>(text.size());
    work.kind = WorkKind::Fixed;
    Schedule(work);
}

void SqlWriter::SchedulePart(Object* part) {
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
    if (WritingNow()) {
        Write(element->ToSql());
    } else {
        held_.push_back(object.shared_from_this());
        Part(&object);
    }
    return true;
}

void SqlWriter::List(const ValueList* list, std::u16string_view separator, ItemWriter writeItem) {
    ListCursor cursor{list, nullptr, writeItem, separator, 1, 0, 0, false, false};
    if (WritingNow()) {
        WriteItems(cursor);
        return;
    }
    lists_.push_back(cursor);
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
                Put(work.text, work.size);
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
                Resume(work.size);
                break;
        }
        Settle(mark);
    }
}

void SqlWriter::Expand(Object* part) {
    if (part == nullptr) {
        throw ObjectNotSetError();
    }
    Node* node = part->LibraryNode();
    if (node == nullptr) {
        WriteForeign(*part);
        return;
    }
    if (node->writing_) {
        // Its text would never end; without this the buffer would grow until memory runs out.
        RaiseContainsItself(*node);
    }
    const std::size_t mark = pending_.size();
    node->writing_ = true;
    ++depth_;
    try {
        node->WriteSql(*this);
    } catch (...) {
        node->writing_ = false;
        throw;
    }
    --depth_;
    if (pending_.size() == mark) {
        node->writing_ = false;  // written whole, at once
        return;
    }
    if (pending_.back().kind == WorkKind::Finish && pending_.back().node == node) {
        return;  // its last step ends it
    }
    EndAfter(*node, mark);
}

void SqlWriter::WriteForeign(Object& part) {
    std::shared_ptr<SqlElement> element = part.AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    Write(element->ToSql());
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

void SqlWriter::Resume(std::uint32_t index) {
    ListCursor cursor = lists_[index];
    lists_[index].done = true;
    while (!lists_.empty() && lists_.back().done) {
        lists_.pop_back();
    }
    WriteItems(cursor);
}

void SqlWriter::WriteItems(ListCursor& cursor) {
    if (!cursor.started) {
        if (cursor.list == nullptr) {
            throw ObjectNotSetError();
        }
        cursor.started = true;
        cursor.start = Written();
        cursor.stored = cursor.list->Stored();
        cursor.count = cursor.list->Count();
    }
    const std::size_t mark = pending_.size();
    while (cursor.next <= cursor.count) {
        const std::int32_t position = cursor.next++;
        if (Written() > cursor.start) {
            Write(cursor.separator);
        }
        const std::vector<Value>* stored = cursor.stored;
        if (stored != nullptr && static_cast<std::size_t>(position) <= stored->size()) {
            cursor.writeItem(*this, (*stored)[static_cast<std::size_t>(position) - 1]);
        } else {
            const Value item = cursor.list->Item(position);
            cursor.writeItem(*this, item);
            if (pending_.size() != mark && item.IsObject()) {
                held_.push_back(item.ObjectValue());
            }
        }
        if (pending_.size() != mark) {
            break;  // the item waits for work of its own
        }
    }
    if (cursor.next > cursor.count) {
        return;
    }
    // The rest of the list comes after the item.
    lists_.push_back(cursor);
    Work rest;
    rest.object = nullptr;
    rest.size = static_cast<std::uint32_t>(lists_.size() - 1);
    rest.kind = WorkKind::List;
    Schedule(rest);
}

}  // namespace kestrel
