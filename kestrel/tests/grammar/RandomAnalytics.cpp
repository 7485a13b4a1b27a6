// The builder's calls of the analytic vocabulary: TOP's PERCENT and WITH TIES on a query, CROSS
// and OUTER APPLY of any two relations (refused unless the right one is a derived table).
#include "BuildingBlocks.h"

namespace kestrel::grammar {

using namespace blocks;

void RandomTrees::Analytic() {
    const int left = PickRelation();
    switch (std::uniform_int_distribution<int>(0, 3)(random_)) {
        case 0:
        case 1: {
            // On a query with a TOP, in place; on anything else refused.
            const bool percent = std::bernoulli_distribution(0.5)(random_);
            const std::string call = percent ? ".Percent" : ".WithTies";
            if (Attempt(Recipe(left) + "; " + Name(left) + call, [&] {
                    SqlRelation& relation = *Relation(At(left));
                    percent ? relation.Percent() : relation.WithTies();
                })) {
                Amend(left, Name(left) + call);
            }
            return;
        }
        default: {
            const int right = PickRelation();
            const bool cross = std::bernoulli_distribution(0.5)(random_);
            std::string recipe =
                Name(left) + (cross ? ".CrossApply(" : ".OuterApply(") + Name(right) + ")";
            Node node{Sort::Relation, Shape::Join};
            node.parts = {left, right};
            AddRelation(std::move(node), std::move(recipe), 0.1, "j", [&] {
                SqlRelation& l = *Relation(At(left));
                const Ref<SqlRelation> r = Relation(At(right));
                return cross ? l.CrossApply(r) : l.OuterApply(r);
            });
            return;
        }
    }
}

}  // namespace kestrel::grammar
