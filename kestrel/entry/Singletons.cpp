#include "kestrel/entry/Singletons.h"

#include "kestrel/entry/SingletonsMod.h"

namespace kestrel {

Ref<SQLStatic> Singletons::SQL() {
    return SqlStaticInstance();
}

}  // namespace kestrel
