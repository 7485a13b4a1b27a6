#pragma once

#include <string_view>

#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// The words that stand only as a function's arguments: SQL.Star, the one argument of COUNT(*),
// and SQL.DatePart, a date part of DATEADD, DATEDIFF, DATEPART and their kin. Their text is a
// keyword of the call, never a value, so a compiled statement writes it in place.
namespace ArgumentWords {

// «*».
Ref<SqlElement> Star();
// One of SQL Server's date parts (year, yy, yyyy, ..., iso_week), in any case, written as given;
// any other text raises InvalidCallError.
Ref<SqlElement> DatePart(std::u16string_view name);

// Which word `value` is, KeywordUse::Anywhere when it is none. Inline: every item of a select
// list, an IN list and every compared element is asked.
inline KeywordUse WordOf(const Value& value) noexcept {
    const Object* object = value.ObjectPointer();
    if (object == nullptr || object->GetKind() != Kind::Keyword) [[likely]] {
        return KeywordUse::Anywhere;
    }
    return Cast<SqlKeyword>(*object).Use();
}
// Raises the refusal of `word` standing where it may not.
[[noreturn]] void Refuse(KeywordUse word);
// Refuses `value` when it is one of the words: for what takes values, not a call's arguments.
inline void RefuseIfWord(const Value& value) {
    if (const KeywordUse word = WordOf(value); word != KeywordUse::Anywhere) [[unlikely]] {
        Refuse(word);
    }
}
// The rules of a call's arguments: «*» only alone and without DISTINCT.
void CheckArguments(const ValueVector& arguments, bool distinct);

}  // namespace ArgumentWords

}  // namespace kestrel
