#pragma once

#include <tuple>

#include "KestrelInterfaces.h"

namespace kestrel::automation {

// The object a late-bound call runs on, seen through each interface of the library: a late-bound
// call runs the very method that an early-bound client reaches through the interface's vtable.
// The extension library's interfaces follow the original ones.
using EarlyBound =
    std::tuple<com::SqlElement*, com::SqlCondition*, com::SqlField*, com::SqlRelation*,
               com::SqlJoinBuilder*, com::_SQLStatic*, com::_Singletons*, com::SqlFieldVocabulary*,
               com::SqlRelationVocabulary*, com::SQLStaticVocabulary*,
               com::SQLStaticSafeStatements*, com::_SqlStatement*, com::SqlFieldQueryValues*,
               com::SQLStaticQueryValues*, com::SqlFieldExpressions*, com::SQLStaticExpressions*,
               com::_SqlCase*, com::SQLStaticWrites*, com::_SqlInsert*, com::_SqlUpdate*,
               com::_SqlDelete*, com::_SqlMerge*,
               // Analytic queries.
               com::SqlRelationAnalytics*, com::SqlFieldAnalytics*, com::SQLStaticAnalytics*,
               com::_SqlWindow*>;

}  // namespace kestrel::automation
