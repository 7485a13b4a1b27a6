#include "kestrel/entry/Singletons.h"

#include "kestrel/entry/SingletonsMod.h"

namespace kestrel {

std::shared_ptr<SQLStatic> Singletons::SQL() {
    return SqlStaticInstance();
}

}  // namespace kestrel
