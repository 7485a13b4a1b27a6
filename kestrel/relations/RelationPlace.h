#pragma once

#include <string_view>

#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// How a relation is written where it stands, said once for every relation of the library.

// A table or join where a query goes is the query of all its rows: «SELECT * FROM relation»,
// in parentheses of its own as a value.
inline void OpenQueryOf(SqlWriter& out, Place here) {
    using namespace std::string_view_literals;
    out.Fixed(here == Place::Expression ? u"(SELECT * FROM "sv : u"SELECT * FROM "sv);
}
inline void CloseQueryOf(SqlWriter& out, Place here) {
    using namespace std::string_view_literals;
    if (here == Place::Expression) {
        out.Fixed(u")"sv);
    }
}

// A query or set operation as a source is a derived table, which SQL Server refuses without an
// alias: no text for it exists.
[[noreturn]] void RefuseUnaliasedSource(Kind kind);

}  // namespace kestrel
