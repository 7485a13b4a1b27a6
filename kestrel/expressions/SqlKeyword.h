#pragma once

#include <cstdint>

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/CompactText.h"

namespace kestrel {

// Where a keyword may stand: anywhere a value goes, or only as an argument of a function call
// (the «*» of COUNT(*), a date part of DATEADD), where its text is no value of its own. The calls
// that take values refuse the second kind (ArgumentWords).
enum class KeywordUse : std::uint8_t { Anywhere, Star, DatePart };

// A fixed piece of SQL, written unchanged.
class SqlKeyword final : public ElementNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Keyword; }
    explicit SqlKeyword(CompactText text, KeywordUse use = KeywordUse::Anywhere) noexcept
        : ElementNode(Kind::Keyword), text_(std::move(text)) {
        variety_ = static_cast<std::uint8_t>(use);
    }

    KeywordUse Use() const noexcept { return static_cast<KeywordUse>(variety_); }

  private:
    void Describe(SqlWriter& out) const override;

    CompactText text_;
};

}  // namespace kestrel
