#include "kestrel/render/SqlWriter.h"

#include <algorithm>
#include <iterator>

#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/ToText.h"

namespace kestrel {

Text SqlWriter::Render(SqlElement& element) {
    SqlWriter writer;
    element.WriteSql(writer);
    writer.Drain();
    return std::move(writer.out_);
}

void SqlWriter::Append(Text text) {
    Work work;
    work.kind = Work::Kind::OwnedText;
    work.text = std::move(text);
    Schedule(std::move(work));
}

void SqlWriter::Element(std::shared_ptr<Object> part) {
    Work work;
    work.kind = Work::Kind::Part;
    work.part = std::move(part);
    Schedule(std::move(work));
}

void SqlWriter::List(std::shared_ptr<ValueList> list, ListItems items, Text separator) {
    Work work;
    work.kind = Work::Kind::List;
    work.list = std::make_unique<ListCursor>();
    work.list->list = std::move(list);
    work.list->items = items;
    work.list->separator = std::move(separator);
    Schedule(std::move(work));
}

void SqlWriter::Schedule(Work work) {
    scheduled_.push_back(std::move(work));
}

void SqlWriter::Drain() {
    for (;;) {
        // What was scheduled last comes first, in the order it was scheduled.
        pending_.insert(pending_.end(), std::make_move_iterator(scheduled_.rbegin()),
                        std::make_move_iterator(scheduled_.rend()));
        scheduled_.clear();
        if (pending_.empty()) {
            return;
        }
        Work work = std::move(pending_.back());
        pending_.pop_back();
        switch (work.kind) {
            case Work::Kind::FixedText:
                out_ += work.fixedText;
                break;
            case Work::Kind::OwnedText:
                out_ += work.text;
                break;
            case Work::Kind::Part:
                RenderPart(work.part);
                break;
            case Work::Kind::List:
                Advance(std::move(work.list));
                break;
        }
    }
}

void SqlWriter::RenderPart(const std::shared_ptr<Object>& part) {
    if (!part) {
        throw ObjectNotSetError();
    }
    std::shared_ptr<SqlElement> element = part->AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    element->WriteSql(*this);
}

void SqlWriter::Advance(std::unique_ptr<ListCursor> cursor) {
    if (!cursor->started) {
        if (!cursor->list) {
            throw ObjectNotSetError();
        }
        cursor->started = true;
        cursor->start = out_.size();
        cursor->count = cursor->list->Count();
    }
    if (cursor->next > cursor->count) {
        return;
    }
    const Value item = cursor->list->Item(cursor->next++);
    if (out_.size() > cursor->start) {
        out_ += cursor->separator;
    }
    WriteItem(cursor->items, item);
    // The rest of the list comes after this item.
    Work rest;
    rest.kind = Work::Kind::List;
    rest.list = std::move(cursor);
    scheduled_.push_back(std::move(rest));
}

void SqlWriter::WriteItem(ListItems items, const Value& item) {
    const std::shared_ptr<Object> object = item.ObjectOrNull();
    switch (items) {
        case ListItems::ElementsOrLiterals:
            if (object) {
                if (std::shared_ptr<SqlElement> element = object->AsElement()) {
                    element->WriteSql(*this);
                    return;
                }
            }
            out_ += SqlLiteral::LiteralSql(SqlLiteral::Checked(item));
            return;
        case ListItems::FieldsOrRawText:
            if (object && object->AsField()) {
                RenderPart(object);
                return;
            }
            if (!item.IsNull() && !item.IsEmpty()) {
                out_ += ToText(item);
            }
            return;
        case ListItems::Elements:
            if (!item.IsObject()) {
                throw TypeMismatchError();
            }
            RenderPart(object);
            return;
    }
}

}  // namespace kestrel
