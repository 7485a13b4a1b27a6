#pragma once

#include <memory>

#include "kestrel/entry/SQLStatic.h"

namespace kestrel {

namespace SingletonsMod {

// The calling thread's SQLStatic, made on the thread's first request and kept for its life.
std::shared_ptr<SQLStatic> SqlStaticInstance();

}  // namespace SingletonsMod

using SingletonsMod::SqlStaticInstance;

}  // namespace kestrel
