#include "kestrel/model/OleDate.h"

#include <cmath>

#include "kestrel/model/Errors.h"

namespace kestrel {

namespace {

// Days between 30 December 1899 and 1 January 1970.
constexpr std::int64_t kUnixEpochOffset = 25569;
constexpr double kFirstDay = -657434.0;     // 1 January 100
constexpr double kPastLastDay = 2958466.0;  // 1 January 10000

// Civil calendar arithmetic on days since 1970-01-01 (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, DateParts& parts) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    parts.day = doy - (153 * mp + 2) / 5 + 1;
    parts.month = mp < 10 ? mp + 3 : mp - 9;
    parts.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (parts.month <= 2));
}

}  // namespace

DateParts SplitOleDate(double oleDate) {
    if (!(oleDate > kFirstDay - 1.0 && oleDate < kPastLastDay)) {
        throw OverflowError();
    }
    const double wholeDays = std::trunc(oleDate);
    auto days = static_cast<std::int64_t>(wholeDays);
    auto seconds =
        static_cast<std::int64_t>(std::llround(std::fabs(oleDate - wholeDays) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    DateParts parts;
    CivilFromDays(days - kUnixEpochOffset, parts);
    if (parts.year < 100 || parts.year > 9999) {
        throw OverflowError();
    }
    parts.hour = static_cast<unsigned>(seconds / 3600);
    parts.minute = static_cast<unsigned>(seconds / 60 % 60);
    parts.second = static_cast<unsigned>(seconds % 60);
    return parts;
}

double OleDateFromParts(const DateParts& parts) {
    const auto days =
        static_cast<double>(DaysFromCivil(parts.year, parts.month, parts.day) + kUnixEpochOffset);
    const double time = (parts.hour * 3600.0 + parts.minute * 60.0 + parts.second) / 86400.0;
    return days < 0 ? days - time : days + time;
}

}  // namespace kestrel
