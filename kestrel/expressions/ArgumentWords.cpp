#include "kestrel/expressions/ArgumentWords.h"

#include <array>

#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/util/Names.h"

namespace kestrel::ArgumentWords {
namespace {

// The date parts SQL Server's date functions take, with their abbreviations (tzoffset and the
// ISO week for DATEPART and DATENAME).
constexpr std::array<std::u16string_view, 37> kDateParts = {
    u"year",     u"yy",          u"yyyy",      u"quarter",     u"qq",      u"q",          u"month",
    u"mm",       u"m",           u"dayofyear", u"dy",          u"y",       u"day",        u"dd",
    u"d",        u"week",        u"wk",        u"ww",          u"weekday", u"dw",         u"w",
    u"hour",     u"hh",          u"minute",    u"mi",          u"n",       u"second",     u"ss",
    u"s",        u"millisecond", u"ms",        u"microsecond", u"mcs",     u"nanosecond", u"ns",
    u"tzoffset", u"tz"};
constexpr std::array<std::u16string_view, 3> kIsoWeek = {u"iso_week", u"isowk", u"isoww"};

bool KnownDatePart(std::u16string_view name) {
    for (const std::u16string_view part : kDateParts) {
        if (SameNameCaseAside(name, part)) {
            return true;
        }
    }
    for (const std::u16string_view part : kIsoWeek) {
        if (SameNameCaseAside(name, part)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Ref<SqlElement> Star() {
    return MakeRef<SqlKeyword>(CompactText(u"*"), KeywordUse::Star);
}

Ref<SqlElement> DatePart(std::u16string_view name) {
    if (!KnownDatePart(name)) {
        throw InvalidCallError(
            Joined({u"DatePart takes one of SQL Server's date parts (year, quarter, month, "
                    u"dayofyear, day, "
                    u"week, weekday, hour, minute, second, millisecond, microsecond, nanosecond, "
                    u"tzoffset, iso_week or an abbreviation of one), not '",
                    name, u"'"}));
    }
    return MakeRef<SqlKeyword>(CompactText(name), KeywordUse::DatePart);
}

void Refuse(KeywordUse word) {
    if (word == KeywordUse::Star) {
        throw InvalidCallError(
            u"SQL.Star stands only as the one argument of a function call: write COUNT(*) as "
            u"SQL.Func(\"COUNT\", SQL.Star)");
    }
    throw InvalidCallError(
        u"A date part (SQL.DatePart) stands only as an argument of a function call, as in "
        u"SQL.Func(\"DATEADD\", Array(SQL.DatePart(\"day\"), 7, o(\"Placed\")))");
}

void CheckArguments(const ValueVector& arguments, bool distinct) {
    for (const Value& argument : arguments) {
        if (WordOf(argument) != KeywordUse::Star) {
            continue;
        }
        if (arguments.size() != 1) {
            Refuse(KeywordUse::Star);
        }
        if (distinct) {
            throw InvalidCallError(
                u"SQL.Star takes no Distinct: SQL Server refuses COUNT(DISTINCT *) (count the "
                u"distinct values of a column instead)");
        }
    }
}

}  // namespace kestrel::ArgumentWords
