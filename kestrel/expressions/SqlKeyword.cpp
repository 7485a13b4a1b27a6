#include "kestrel/expressions/SqlKeyword.h"

#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlKeyword::Describe(SqlWriter& out) const {
    if (variety_ != static_cast<std::uint8_t>(KeywordUse::Anywhere)) [[unlikely]] {
        // A function's arguments stand as expressions; a select list, a source or a statement
        // is no place for «*» or a date part.
        const Place here = out.Here();
        if (here != Place::Expression && here != Place::AsWritten) {
            ArgumentWords::Refuse(Use());
        }
    }
    out.Fixed(text_);
}

}  // namespace kestrel
