#pragma once

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

class SqlWriter;

// Anything that writes itself as SQL.
class SqlElement : public Object {
  public:
    // One of the library's own elements.
    static bool classof(const Object& object) noexcept {
        return Has<&KindTraits::element>(object.GetKind());
    }
    virtual Text ToSql() = 0;

  protected:
    SqlElement() noexcept = default;
    explicit SqlElement(Kind kind) noexcept : Object(kind) {}

  private:
    friend class SqlWriter;
    // The text of one of the library's own elements, given to the writer piece by piece in the
    // order of the text. The writer never asks a client's element.
    virtual void Describe(SqlWriter& out) const;
};

template <>
struct InterfaceOf<SqlElement> {
    static constexpr Interface value = Interface::Element;
};

}  // namespace kestrel
