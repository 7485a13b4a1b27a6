#include "kestrel/expressions/ElementNode.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

Text ElementNode::ToSql() {
    return SqlWriter::Render(*this);
}

}  // namespace kestrel
