#pragma once

#include <cstdint>

namespace kestrel {

// A calendar date and time of day, to the second.
struct DateParts {
    int year = 1899;
    unsigned month = 12;
    unsigned day = 30;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// The platform's date: days since 30 December 1899 with the time of day as the fraction; before
// that day the whole part counts back and the fraction still counts forward into the day.
// Splitting rounds to the nearest second. A value outside the years 100 to 9999 (or not a
// number) raises OverflowError.
DateParts SplitOleDate(double oleDate);
double OleDateFromParts(const DateParts& parts);

}  // namespace kestrel
