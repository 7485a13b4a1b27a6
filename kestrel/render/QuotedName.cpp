/*
 * Checks the length before allocating, then builds the bracketed name in one pass.
 */
#include "kestrel/render/QuotedName.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"

namespace kestrel {

Text QuotedName(std::u16string_view name) {
    if (name.size() > kLongestName) {
        throw InvalidCallError(
            Joined({u"QuoteName: a name has at most 128 characters (got ",
                    WholeNumberText(static_cast<std::int64_t>(name.size())), u")"}));
    }
    Text quoted;
    // Worst case, all "]": 128 units become 258, so appending never reallocates.
    quoted.reserve(name.size() * 2 + 2);
    quoted += u'[';
    for (const char16_t c : name) {
        quoted += c;
        // A lone "]" would end the identifier early: a]b gives [a]]b].
        if (c == u']') {
            quoted += u']';
        }
    }
    quoted += u']';
    return quoted;
}

}  // namespace kestrel
