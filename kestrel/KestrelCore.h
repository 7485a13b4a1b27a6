#pragma once

// Everything a C++ client of the library needs: the global SQL object, the interfaces, the
// counted reference that holds every object, and the value types.
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/entry/Singletons.h"
#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/entry/SqlOf.h"
#include "kestrel/entry/SqlStatement.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/SqlCase.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/TextEncoding.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"
