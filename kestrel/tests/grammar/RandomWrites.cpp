// The builder's writes: INSERT (one row by Set, rows by Columns and Values, the rows of a query),
// UPDATE and DELETE of a table alone or over a join that holds it, with WHERE conditions and
// OUTPUT. A write is a statement of its own, never a part of another node.
#include "BuildingBlocks.h"

namespace kestrel::grammar {

using namespace blocks;

namespace {

// Columns of the target, each once: their names, in a random order.
std::vector<std::u16string_view> SomeColumns(std::mt19937_64& random, std::size_t count) {
    // A copy is shuffled because kColumns is shared and has to keep its order.
    std::vector<std::u16string_view> names(kColumns.begin(), kColumns.end());
    std::shuffle(names.begin(), names.end(), random);
    // The cap keeps resize from growing the list, which would append empty names.
    names.resize(std::min(count, names.size()));
    return names;
}

}  // namespace

// Builds one random write twice in step: as a live statement through the builder's calls, and as
// the recipe text that spells the same calls. A change to one side needs the same change on the
// other, or the recipe no longer describes the object. The target is settled first, then the kind,
// and the node is added only when no call was refused.
void RandomTrees::Write() {
    // The table written: one on its own, or one of a join's tables, over that join.
    int join = -1;
    int target = -1;
    if (std::bernoulli_distribution(0.3)(random_)) {
        const int candidate = PickRelation();
        // PickRelation can answer with a negative id, so that test has to come before At.
        if (candidate >= 0 && At(candidate).shape == Shape::Join && !At(candidate).aliased) {
            // The first table in the closure's order becomes the target. join and target are set
            // together, so a join without a table leaves both at -1 and the search below takes
            // over.
            for (const int id : Closure(candidate, false)) {
                if (At(id).shape == Shape::Table) {
                    join = candidate;
                    target = id;
                    break;
                }
            }
        }
    }
    if (target < 0) {
        // Newest tables first, a coin toss for each: the last one made is taken with chance 1/2,
        // the one before it with 1/4. With three tables there is a 1/8 chance that none is taken.
        for (int id = static_cast<int>(nodes_.size()) - 1; id >= 0; --id) {
            if (At(id).shape == Shape::Table && std::bernoulli_distribution(0.5)(random_)) {
                target = id;
                break;
            }
        }
    }
    // Reached when there is no table and also when each toss failed. The turn then goes into
    // making a table, and no write is added.
    if (target < 0) {
        MakeTable();
        return;
    }
    const Ref<SqlRelation> table = Relation(At(target));
    const std::string t = Name(target);
    Node node{Sort::Write};
    // parts lists the ids of the nodes the recipe mentions, starting with the target. Whatever is
    // named in the recipe later has to be pushed here too.
    node.parts = {target};
    bool boolean = false;
    auto column = [&](std::u16string_view name) { return "" + t + ".Field(" + Quoted(name) + ")"; };
    // Draws one value into the given arguments. A node id of 0 or more means the value is a node
    // of its own, which becomes a part of the write; a literal has no node, and callers carry it
    // over through parameters into node.values.
    auto operand = [&](Arguments& into) {
        const Operand value = ValueOrExpression(true);
        into.Add(value);
        if (value.node >= 0) {
            node.parts.push_back(value.node);
            // The flag only ever goes from false to true, so one such operand marks the whole
            // write.
            boolean = boolean || NoPlaceForIt(At(value.node));
        }
    };
    // Adds a WHERE in 70% of the cases where a condition exists, and otherwise leaves the write
    // without one. The callback is there because update and delete are separate objects, each with
    // its own Where.
    auto condition = [&](std::string& recipe, auto&& where) {
        const int id = Pick(Sort::Condition);
        if (id >= 0 && std::bernoulli_distribution(0.7)(random_)) {
            recipe += ".Where(" + Name(id) + ")";
            node.parts.push_back(id);
            where(Condition(At(id)));
        }
    };
    // Over a join only UPDATE (0) and DELETE (1) are drawn, since the other kinds have no use for
    // it here. Without a join, 3 and 4 share the last branch, so an INSERT by Columns comes up in
    // two of six draws.
    const int kind = std::uniform_int_distribution<int>(0, join >= 0 ? 1 : 5)(random_);
    std::string recipe;
    Ref<WriteStatement> write;
    // The lambda fills recipe, node, boolean and write by reference. A refused call can leave them
    // half filled, which is why nothing may read them until made is known to be true.
    const bool made = Attempt(Everything(""), [&] {
        if (kind == 0) {
            // UPDATE ... SET ... [FROM join] [WHERE ...]
            Ref<SqlUpdate> update = sql_->Update(table);
            recipe = "SQL.Update(" + t + ")";
            for (const auto name :
                 SomeColumns(random_, std::uniform_int_distribution<std::size_t>(1, 2)(random_))) {
                // Fresh arguments for each column, so that front() below is this column's value
                // and not the first column's.
                Arguments value;
                operand(value);
                recipe += ".Set(" + column(name) + ", " + value.List() + ")";
                node.values += value.parameters;
                boolean = boolean || value.boolean;
                update->Set(table->Field(name), value.values.front());
            }
            if (join >= 0) {
                recipe += ".From(" + Name(join) + ")";
                // The join is a part beside the target, although the target is one of its tables,
                // because the recipe names both.
                node.parts.push_back(join);
                update->From(Relation(At(join)));
            }
            condition(recipe, [&](const Ref<SqlCondition>& c) { update->Where(c); });
            write = update;
        } else if (kind == 1) {
            // DELETE ... [FROM join] [WHERE ...]
            Ref<SqlDelete> remove = sql_->DeleteFrom(table);
            recipe = "SQL.DeleteFrom(" + t + ")";
            if (join >= 0) {
                recipe += ".From(" + Name(join) + ")";
                node.parts.push_back(join);
                remove->From(Relation(At(join)));
            }
            condition(recipe, [&](const Ref<SqlCondition>& c) { remove->Where(c); });
            write = remove;
        } else if (kind == 2) {
            // INSERT ... one row by Set
            Ref<SqlInsert> insert = sql_->InsertInto(table);
            recipe = "SQL.InsertInto(" + t + ")";
            for (const auto name :
                 SomeColumns(random_, std::uniform_int_distribution<std::size_t>(1, 3)(random_))) {
                Arguments value;
                operand(value);
                recipe += ".Set(" + column(name) + ", " + value.List() + ")";
                node.values += value.parameters;
                boolean = boolean || value.boolean;
                insert->Set(table->Field(name), value.values.front());
            }
            write = insert;
        } else if (kind == 5) {
            // MERGE ... USING a table, an aliased query or rows of values ... ON ... WHEN ...
            Ref<SqlMerge> merge = sql_->Merge(table);
            recipe = "SQL.Merge(" + t + ")";
            // The relation's shape is not looked at before Using, unlike the query check of the
            // INSERT below. When there is no relation, or in 40% of the other cases, the source is
            // a row of values.
            const int source = PickRelation();
            if (source >= 0 && std::bernoulli_distribution(0.6)(random_)) {
                recipe += ".Using(" + Name(source) + ")";
                node.parts.push_back(source);
                merge->Using(Relation(At(source)));
            } else {
                // Two operands for the two names Id and Name; the row's width has to follow that
                // list.
                Arguments row;
                operand(row);
                operand(row);
                recipe += ".UsingValues(\"v\", Array(\"Id\", \"Name\"), Array(" + row.List() + "))";
                node.values += row.parameters;
                boolean = boolean || row.boolean;
                // The array is one row, and the vector around it is the list of rows, here of
                // length one.
                merge->UsingValues(u"v", ValueArray{u"Id", u"Name"},
                                   ValueVector{Value(row.Array())});
            }
            // The recipe speaks of the statement being built as m, where the code below calls
            // merge->Source(). Both come after Using or UsingValues, which give the merge its
            // source.
            const std::string s = "m.Source";
            recipe += ".On(" + column(u"Id") + ".Eq(" + s + ".Field(\"Id\")))";
            merge->On(table->Field(u"Id")->Eq(merge->Source()->Field(u"Id")));
            // The branches come out as 70% update, 15% delete and 15% nothing for matched rows.
            // The insert below is drawn independently of them.
            if (std::bernoulli_distribution(0.7)(random_)) {
                Arguments value;
                operand(value);
                recipe += ".WhenMatchedUpdate(" + column(u"Name") + ", " + value.List() + ")";
                node.values += value.parameters;
                boolean = boolean || value.boolean;
                merge->WhenMatchedUpdate(table->Field(u"Name"), value.values.front());
            } else if (std::bernoulli_distribution(0.5)(random_)) {
                recipe += ".WhenMatchedDelete";
                merge->WhenMatchedDelete();
            }
            if (std::bernoulli_distribution(0.7)(random_)) {
                recipe += ".WhenNotMatchedInsert(Array(" + column(u"Id") + "), Array(" + s +
                          ".Field(\"Id\")))";
                merge->WhenNotMatchedInsert(Value(ValueArray{table->Field(u"Id")}),
                                            Value(ValueArray{merge->Source()->Field(u"Id")}));
            }
            // This is apart from the general OUTPUT at the end, so one merge can be given both.
            if (std::bernoulli_distribution(0.3)(random_)) {
                recipe += ".Output(SQL.MergeAction)";
                merge->Output({sql_->MergeAction()});
            }
            write = merge;
        } else {
            // INSERT ... rows of Values, or the rows of a query of as many columns
            Ref<SqlInsert> insert = sql_->InsertInto(table);
            const auto names =
                SomeColumns(random_, std::uniform_int_distribution<std::size_t>(1, 3)(random_));
            Arguments columns;
            std::string list;
            for (const auto name : names) {
                // The field objects and their text are gathered in the same loop, which keeps the
                // column list of the recipe in the order of the real one.
                columns.values.emplace_back(table->Field(name));
                list += (list.empty() ? "" : ", ") + column(name);
            }
            recipe = "SQL.InsertInto(" + t + ").Columns(" + list + ")";
            insert->Columns(columns.Array());
            // Only kind 4 asks for a query. When the relation it gets is of another shape, or
            // there is none, it falls back to rows of values as kind 3 does.
            const int query = kind == 4 ? PickRelation() : -1;
            if (query >= 0 && At(query).shape == Shape::Query) {
                recipe += ".From(" + Name(query) + ")";
                node.parts.push_back(query);
                insert->From(Relation(At(query)));
            } else {
                const int rows = std::uniform_int_distribution<int>(1, 3)(random_);
                for (int row = 0; row < rows; ++row) {
                    Arguments values;
                    // One operand per column keeps each row as wide as the column list: two names
                    // and three rows take six operands.
                    for (std::size_t i = 0; i < names.size(); ++i) {
                        operand(values);
                    }
                    recipe += ".Values(" + values.List() + ")";
                    node.values += values.parameters;
                    boolean = boolean || values.boolean;
                    insert->Values(values.Array());
                }
            }
            write = insert;
        }
        if (std::bernoulli_distribution(0.3)(random_)) {
            // What the statement sees, and now and then what it cannot (refused with 5).
            const bool inserted = kind != 1 && std::bernoulli_distribution(0.9)(random_);
            // The index runs from 0 to 3, so kColumns needs at least four names.
            const auto name = kColumns[std::uniform_int_distribution<std::size_t>(0, 3)(random_)];
            recipe += std::string(".Output(SQL.") + (inserted ? "Inserted(" : "Deleted(") +
                      Quoted(name) + "))";
            // The call goes through the common type WriteStatement, so each branch above must have
            // set write before control gets here.
            write->AddOutput(
                ValueVector{Value(inserted ? sql_->Inserted(name) : sql_->Deleted(name))});
        }
    });
    // Leaving before Add means a refused write gets no node, so later picks cannot meet it.
    if (!made) {
        // Refused: the call with the rest of the set is in the failures when it was not 5.
        return;
    }
    node.object = write;
    // A Boolean literal is no T-SQL value as ToSql writes it; compiled, it is a parameter.
    node.unsound = boolean;
    // The node is moved away here, so its parts, values and object have to be complete by now.
    Add(std::move(node), recipe);
}

}  // namespace kestrel::grammar
