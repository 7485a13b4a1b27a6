#include "bench/core/HandWritten.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrel::bench {

namespace {

// A string literal of the statement: written in quotes, each quote in it doubled.
struct Literal {
    std::u16string_view value;
};

constexpr std::size_t QuotesIn(std::u16string_view text) {
    std::size_t quotes = 0;
    for (const char16_t character : text) {
        quotes += character == u'\'' ? 1 : 0;
    }
    return quotes;
}

constexpr std::size_t LengthOf(std::u16string_view text) {
    return text.size();
}

constexpr std::size_t LengthOf(Literal literal) {
    return literal.value.size() + 2 + QuotesIn(literal.value);
}

// Names, aliases and keywords are a few characters: each moved as two overlapping words, which
// costs less than a call to copy it. Inline, so that a part whose length is known comes down to
// its moves.
inline char16_t* Put(char16_t* to, std::u16string_view text) {
    const char16_t* from = text.data();
    const std::size_t size = text.size();
    if (size > 8) {
        text.copy(to, size);
    } else if (size >= 4) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 4, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 4, &tail, 8);
    } else if (size >= 2) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 2, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 2, &tail, 4);
    } else if (size == 1) {
        *to = *from;
    }
    return to + size;
}

char16_t* Put(char16_t* to, Literal literal) {
    *to++ = u'\'';
    for (const char16_t character : literal.value) {
        *to++ = character;
        if (character == u'\'') {
            *to++ = u'\'';
        }
    }
    *to++ = u'\'';
    return to;
}

// A keyword's length is known where it is written, without looking for its end.
template <std::size_t N>
constexpr std::u16string_view Part(const char16_t (&keyword)[N]) {
    return {keyword, N - 1};
}
constexpr std::u16string_view Part(std::u16string_view name) {
    return name;
}
constexpr std::u16string_view Part(const std::u16string& name) {
    return name;
}
constexpr Literal Part(Literal literal) {
    return literal;
}

// The parts in the order of the text: the exact length first, then one allocation written
// through without a check.
template <class... Parts>
std::u16string Joined(const Parts&... parts) {
    std::u16string text((LengthOf(Part(parts)) + ...), u'\0');
    char16_t* next = text.data();
    ((next = Put(next, Part(parts))), ...);
    return text;
}

}  // namespace

std::u16string HandWrittenTypical() {
    constexpr std::u16string_view orders = u"Orders";
    constexpr std::u16string_view o = u"o";
    constexpr std::u16string_view customers = u"Customers";
    constexpr std::u16string_view c = u"c";
    return Joined(u"SELECT ", o, u".", u"Id", u", ", c, u".", u"Name", u" FROM (", orders, u" ", o,
                  u" LEFT JOIN ", customers, u" ", c, u" ON ", o, u".", u"CustomerId", u" = ", c,
                  u".", u"Id", u") WHERE ", c, u".", u"Country", u" = ", Literal{u"NL"}, u" AND ",
                  o, u".", u"Status", u" IN (", Literal{u"open"}, u", ", Literal{u"held"}, u")");
}

TypicalParts ReadTypicalParts() {
    // Read through a volatile pointer, as from a file or a form: the compiler knows none of them.
    static const char16_t* const kParts[] = {u"Orders", u"o",    u"Customers",  u"c",
                                             u"Id",     u"Name", u"CustomerId", u"Country",
                                             u"Status", u"NL",   u"open",       u"held"};
    const char16_t* const volatile* parts = kParts;
    return {parts[0], parts[1], parts[2], parts[3], parts[4],  parts[5],
            parts[6], parts[7], parts[8], parts[9], parts[10], parts[11]};
}

std::u16string HandWrittenTypical(const TypicalParts& p) {
    return Joined(u"SELECT ", p.o, u".", p.id, u", ", p.c, u".", p.name, u" FROM (", p.orders, u" ",
                  p.o, u" LEFT JOIN ", p.customers, u" ", p.c, u" ON ", p.o, u".", p.customerId,
                  u" = ", p.c, u".", p.id, u") WHERE ", p.c, u".", p.country, u" = ", Literal{p.nl},
                  u" AND ", p.o, u".", p.status, u" IN (", Literal{p.open}, u", ", Literal{p.held},
                  u")");
}

}  // namespace kestrel::bench
