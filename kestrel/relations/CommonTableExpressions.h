#pragma once

#include <vector>

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/Object.h"
#include "kestrel/relations/SqlCte.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// The common table expressions a tree uses, in the order of their WITH clause: each after those
// its definition uses, otherwise in the order the text first meets them. Walked depth-safe, each
// part once, through everything but a client's elements (whose text is their own). Refuses, with
// InvalidCallError, two of one name, one that is never defined, and definitions that refer to
// each other.
std::vector<const SqlCte*> CommonTableExpressionsOf(const Object& root);
// Those that stand within `root`, however deep, in no particular order and without the checks:
// what a definition refers to.
std::vector<const SqlCte*> CommonTableExpressionsWithin(const Object& root);

// A statement with its WITH clause, made for one rendering: «WITH a AS (...), b (x, y) AS (...)
// statement», or only the statement where it is a part of one (its common table expressions are
// then written by their names, their WITH clause being the statement's).
class SqlWithStatement final : public ElementNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::WithStatement;
    }
    SqlWithStatement(const SqlElement& statement, Place place,
                     std::vector<const SqlCte*> expressions, bool withClause) noexcept
        : ElementNode(Kind::WithStatement),
          statement_(&statement),
          place_(place),
          expressions_(std::move(expressions)),
          withClause_(withClause) {}

  private:
    void Describe(SqlWriter& out) const override;

    const SqlElement* statement_;  // held by the rendering's caller
    Place place_;
    std::vector<const SqlCte*> expressions_;
    bool withClause_;
};

}  // namespace kestrel
