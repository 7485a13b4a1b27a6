#pragma once

#include <cstdint>

namespace kestrel {

enum SqlJoinTypes : std::int32_t { InnerJoin = 0, LeftJoin = 1 };

}  // namespace kestrel
