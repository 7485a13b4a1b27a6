/*
 * Renders an element through the writer; continuing writes nothing unless overridden.
 */
#include "kestrel/render/Node.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

Text Node::ToSql() {
    return SqlWriter::Render(*this);
}

void Node::ContinueSql(SqlWriter&, std::uint32_t) {}

}  // namespace kestrel
