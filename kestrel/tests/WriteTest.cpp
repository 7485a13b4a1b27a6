#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/statements/SqlDelete.h"
#include "kestrel/statements/SqlInsert.h"
#include "kestrel/statements/SqlMerge.h"
#include "kestrel/statements/SqlUpdate.h"

namespace kestrel::testing {
namespace {

Ref<SqlRelation> T() {
    return SQL()->Table(u"Orders");
}

// What the compiled statement is: its text and each value as its type and literal.
std::string CompiledText(const Ref<Object>& element, Placeholders style) {
    const Ref<SqlStatement> compiled = SQL()->Compile(As<SqlElement>(element), style);
    std::string described = ToUtf8(compiled->Text());
    for (const Value& value : compiled->Values()) {
        described += " | " + ToUtf8(TypeName(value)) + " " +
                     ToUtf8(SQL()->Stringify(SqlUtils::NewLiteral(value)));
    }
    return described;
}

TEST(WriteTest, EachWriteWritesItsText) {
    ExpectCases({
        {"InsertInto Set Set",
         [] {
             auto t = T();
             return SQL()
                 ->InsertInto(t)
                 ->Set(t->Field(u"CustomerId"), 7)
                 ->Set(t->Field(u"Status"), u"open");
         },
         Renders("INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open')")},
        {"InsertInto Columns Values Values",
         [] {
             auto t = T();
             return SQL()
                 ->InsertInto(t)
                 ->Columns({t->Field(u"CustomerId"), t->Field(u"Status")})
                 ->Values({7, u"open"})
                 ->Values({8, u"held"});
         },
         Renders("INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open'), (8, 'held')")},
        {"InsertInto an aliased table writes its name alone",
         [] {
             auto o = O();
             return SQL()->InsertInto(o)->Set(o->Field(u"Status"), Value::Null());
         },
         Renders("INSERT INTO Orders (Status) VALUES (NULL)")},
        {"InsertInto From a query",
         [] {
             auto a = SQL()->Table(u"Archive");
             auto o = O();
             auto q = o->Select({o->Field(u"Id"), o->Field(u"Total")})
                          ->Where(o->Field(u"Status")->Eq(u"closed"));
             return SQL()->InsertInto(a)->Columns({a->Field(u"Id"), a->Field(u"Total")})->From(q);
         },
         Renders("INSERT INTO Archive (Id, Total) SELECT o.Id, o.Total FROM Orders o WHERE "
                 "o.Status = 'closed'")},
        {"InsertInto Output",
         [] {
             auto t = T();
             return SQL()
                 ->InsertInto(t)
                 ->Set(t->Field(u"CustomerId"), 7)
                 ->Set(t->Field(u"Status"), u"open")
                 ->Output({SQL()->Inserted(u"Id")});
         },
         Renders("INSERT INTO Orders (CustomerId, Status) OUTPUT INSERTED.Id VALUES (7, 'open')")},
        {"InsertInto OutputInto and Output",
         [] {
             auto t = T();
             return SQL()
                 ->InsertInto(t)
                 ->Set(t->Field(u"Status"), u"open")
                 ->Output({SQL()->Inserted(u"Placed")})
                 ->OutputInto(SQL()->Table(u"@ids"), {SQL()->Inserted(u"Id")});
         },
         Renders("INSERT INTO Orders (Status) OUTPUT INSERTED.Id INTO @ids OUTPUT "
                 "INSERTED.Placed VALUES ('open')")},
        {"Update aliased",
         [] {
             auto o = O();
             return SQL()
                 ->Update(o)
                 ->Set(o->Field(u"Status"), u"closed")
                 ->Where(o->Field(u"Id")->Eq(5));
         },
         Renders("UPDATE o SET o.Status = 'closed' FROM Orders o WHERE o.Id = 5")},
        {"Update unaliased, two Sets, two Wheres",
         [] {
             auto t = T();
             return SQL()
                 ->Update(t)
                 ->Set(t->Field(u"Status"), u"closed")
                 ->Set(t->Field(u"Total"), SQL()->Func(u"ROUND", ValueArray{t->Field(u"Total"), 2}))
                 ->Where(t->Field(u"Id")->Eq(5))
                 ->Where(t->Field(u"Status")->NotEq(u"closed"));
         },
         Renders("UPDATE Orders SET Orders.Status = 'closed', Orders.Total = ROUND(Orders.Total, "
                 "2) WHERE Orders.Id = 5 AND Orders.Status != 'closed'")},
        {"Update over a join",
         [] {
             auto o = O();
             auto c = C();
             return SQL()
                 ->Update(o)
                 ->Set(o->Field(u"Region"), c->Field(u"Region"))
                 ->From(o->Join(c)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id"))));
         },
         Renders("UPDATE o SET o.Region = c.Region FROM (Orders o INNER JOIN Customers c ON "
                 "o.CustomerId = c.Id)")},
        {"Update Output",
         [] {
             auto o = O();
             return SQL()
                 ->Update(o)
                 ->Set(o->Field(u"Price"), 10)
                 ->Output({SQL()->Inserted(u"Id"), SQL()->Deleted(u"Price")})
                 ->Where(o->Field(u"Id")->Eq(5));
         },
         Renders("UPDATE o SET o.Price = 10 OUTPUT INSERTED.Id, DELETED.Price FROM Orders o WHERE "
                 "o.Id = 5")},
        {"DeleteFrom aliased",
         [] {
             auto o = O();
             return SQL()->DeleteFrom(o)->Where(o->Field(u"Placed")->Lt(u"2024-01-01"));
         },
         Renders("DELETE o FROM Orders o WHERE o.Placed < '2024-01-01'")},
        {"DeleteFrom unaliased with Output",
         [] {
             auto t = T();
             return SQL()
                 ->DeleteFrom(t)
                 ->Output({SQL()->Deleted(u"Id")})
                 ->Where(t->Field(u"Id")->Eq(5));
         },
         Renders("DELETE FROM Orders OUTPUT DELETED.Id WHERE Orders.Id = 5")},
        {"DeleteFrom the whole table", [] { return SQL()->DeleteFrom(T()); },
         Renders("DELETE FROM Orders")},
        {"DeleteFrom over a join",
         [] {
             auto o = O();
             auto c = C();
             return SQL()
                 ->DeleteFrom(o)
                 ->From(o->Join(c)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id"))))
                 ->Where(c->Field(u"Closed")->Eq(1));
         },
         Renders("DELETE o FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) WHERE "
                 "c.Closed = 1")},
        {"an alias given after the statement is made shows",
         [] {
             auto t = T();
             auto update = SQL()->Update(t)->Set(t->Field(u"Status"), u"x");
             t->As(u"z");
             return update;
         },
         Renders("UPDATE z SET z.Status = 'x' FROM Orders z")},
        {"the output items alone", [] { return SQL()->Inserted(u"Id"); }, Renders("INSERTED.Id")},
    });
}

TEST(WriteTest, WhatTSqlRefusesRaisesWhenWritten) {
    ExpectCases({
        {"Update without Set",
         [] {
             auto o = O();
             return SQL()->Update(o)->Where(o->Field(u"Id")->Eq(5));
         },
         Fails(5, "Update needs at least one Set(column, value)")},
        {"InsertInto without rows", [] { return SQL()->InsertInto(T()); },
         Fails(5, "InsertInto needs its rows: Set, Columns with Values, or Columns with From")},
        {"InsertInto Columns without Values",
         [] {
             auto t = T();
             return SQL()->InsertInto(t)->Columns({t->Field(u"Id")});
         },
         Fails(5, "InsertInto needs its rows: Set, Columns with Values, or Columns with From")},
        {"a write as a value",
         [] {
             auto t = T();
             return SQL()->Func(u"F", Value(SQL()->DeleteFrom(t)));
         },
         Fails(5,
               "A SqlDelete is a statement of its own: it cannot stand as a part of another "
               "element (a value, a condition, a source, an IN list); send it alone")},
        {"a write in an IN list",
         [] {
             auto t = T();
             return t->Field(u"Id")->In({SQL()->DeleteFrom(t)});
         },
         Fails(5,
               "A SqlDelete is a statement of its own: it cannot stand as a part of another "
               "element (a value, a condition, a source, an IN list); send it alone")},
        {"an output column in a condition",
         [] { return T()->Field(u"Id")->Eq(SQL()->Inserted(u"Id")); },
         Fails(5,
               "SQL.Inserted, SQL.Deleted and SQL.MergeAction stand only in a write's Output: "
               "SQL Server knows them nowhere else")},
    });
}

TEST(WriteTest, ACallThatShowsTheFaultRaisesAtOnce) {
    auto t = T();
    auto o = O();
    auto c = C();
    auto join = o->Join(c)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id")));
    auto rows = [&] { return SQL()->InsertInto(t)->Columns({t->Field(u"A"), t->Field(u"B")}); };
    struct Case {
        std::string call;
        std::function<void()> run;
        std::int32_t number;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"a row of another count", [&] { rows()->Values({1}); }, 5,
         "InsertInto: Columns names 2 columns and this row has 1: give as many as there are "
         "columns"},
        {"Values before Columns", [&] { SQL()->InsertInto(t)->Values({1}); }, 5,
         "InsertInto: Values needs Columns first, which names the columns of its rows"},
        {"Set with Columns", [&] { rows()->Set(t->Field(u"C"), 1); }, 5,
         "InsertInto: Set makes the one row of the statement; it cannot be used with Columns, "
         "Values or From"},
        {"a column named twice",
         [&] { SQL()->InsertInto(t)->Set(t->Field(u"A"), 1)->Set(t->Field(u"a"), 2); }, 5,
         "Set: the column a is named twice, which SQL Server refuses"},
        {"a column set twice",
         [&] { SQL()->Update(t)->Set(t->Field(u"A"), 1)->Set(t->Field(u"A"), 2); }, 5,
         "Set: the column A is set twice, which SQL Server refuses"},
        {"a column of another table in Set", [&] { SQL()->Update(o)->Set(c->Field(u"A"), 1); }, 5,
         "Set takes columns of the table the statement writes, Orders: a column of another table "
         "or an expression cannot be written"},
        {"a column of another table in Columns",
         [&] { SQL()->InsertInto(t)->Columns({c->Field(u"A")}); }, 5,
         "Columns takes columns of the table the statement writes, Orders: a column of another "
         "table or an expression cannot be written"},
        {"a function as a column", [&] { SQL()->Update(t)->Set(SQL()->Func(u"F", Value(1)), 1); },
         5,
         "Set takes columns of the table the statement writes, Orders: a column of another table "
         "or an expression cannot be written"},
        {"a condition as a value",
         [&] { SQL()->Update(t)->Set(t->Field(u"A"), t->Field(u"B")->Eq(1)); }, 5,
         "Set takes a value or an expression, not a condition: T-SQL has no boolean values (use "
         "SQL.Case or 1 and 0)"},
        {"a missing column", [&] { SQL()->Update(t)->Set(nullptr, 1); }, 91, ""},
        {"a function's word as a value",
         [&] { SQL()->Update(t)->Set(t->Field(u"A"), SQL()->Star()); }, 5, ""},
        {"a query without FROM as an insert's rows",
         [&] {
             rows()->From(SQL()->Select({1, 2}))->ToSql();
         },
         0, ""},
        {"a query of another count", [&] { rows()->From(o->Select({o->Field(u"Id")})); }, 5,
         "InsertInto: Columns names 2 columns and the query selects 1: give as many as there are "
         "columns"},
        {"From a table", [&] { rows()->From(o); }, 5,
         "InsertInto: From takes a query with a select list (t.Select(...)), whose fields match "
         "Columns one by one"},
        {"a query as a write's table", [&] { SQL()->Update(o->Select({u"*"})); }, 5,
         "Update takes a table: SQL.Table(name), with As for an alias"},
        {"a join without the table", [&] { SQL()->Update(T())->From(join); }, 5,
         "From: the join must hold the statement's table, Orders, as one of its tables (SQL "
         "Server would otherwise write every row of it)"},
        {"From a single table", [&] { SQL()->DeleteFrom(o)->From(c); }, 5,
         "From takes a join of the statement's table with others: o.Join(c).On(...)"},
        {"Deleted on an insert", [&] { rows()->Output({SQL()->Deleted(u"Id")}); }, 5,
         "Output: an INSERT has no deleted rows, only SQL.Inserted(column)"},
        {"Inserted on a delete", [&] { SQL()->DeleteFrom(t)->Output({SQL()->Inserted(u"Id")}); }, 5,
         "Output: a DELETE has no inserted rows, only SQL.Deleted(column)"},
        {"a field in Output", [&] { SQL()->DeleteFrom(t)->Output({t->Field(u"Id")}); }, 5,
         "Output takes SQL.Inserted(column), SQL.Deleted(column) and (in a MERGE) "
         "SQL.MergeAction"},
        {"$action outside a MERGE", [&] { SQL()->DeleteFrom(t)->Output({SQL()->MergeAction()}); },
         5, "Output: SQL.MergeAction stands only in the OUTPUT of a MERGE"},
        {"an empty output column", [&] { SQL()->Inserted(u""); }, 5,
         "Inserted needs the name of a column (or \"*\")"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.call);
        const Raised raised = RaisedBy(each.run);
        EXPECT_EQ(raised.number, each.number);
        if (each.number == 5 && !each.description.empty()) {
            EXPECT_EQ(raised.description, each.description);
        }
    }
}

TEST(WriteTest, AVALUESListTakesAtMost1000RowsAndBatchesCutMore) {
    auto t = T();
    auto insert = SQL()->InsertInto(t)->Columns({t->Field(u"A")});
    for (int row = 0; row < 1000; ++row) {
        insert->Values({row});
    }
    EXPECT_EQ(RaisedBy([&] { Sql(insert); }).number, 0);
    insert->Values({1000});
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { Sql(insert); }, [&] { SQL()->Compile(insert, Placeholders::Inline); }}) {
        const Raised raised = RaisedBy(write);
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description,
                  "InsertInto: SQL Server takes at most 1000 rows in one VALUES list: send the "
                  "rows in batches (SQL.Batches(insert))");
    }
    const std::vector<Ref<SqlInsert>> batches = SQL()->Batches(insert);
    ASSERT_EQ(batches.size(), 2U);
    EXPECT_EQ(batches[0]->RowCount(), 1000U);
    EXPECT_EQ(Sql(batches[1]), "INSERT INTO Orders (A) VALUES (1000)");
}

TEST(WriteTest, CompiledEveryValueIsAParameterInTextOrder) {
    auto o = O();
    auto t = T();
    auto update = SQL()
                      ->Update(o)
                      ->Set(o->Field(u"Status"), u"closed")
                      ->Set(o->Field(u"Total"), 2.5)
                      ->Where(o->Field(u"Id")->Eq(5));
    EXPECT_EQ(CompiledText(update, Placeholders::Positional),
              "UPDATE o SET o.Status = ?, o.Total = ? FROM Orders o WHERE o.Id = ? | String "
              "'closed' | Double 2.5 | Long 5");
    EXPECT_EQ(CompiledText(update, Placeholders::Numbered),
              "UPDATE o SET o.Status = @p1, o.Total = @p2 FROM Orders o WHERE o.Id = @p3 | String "
              "'closed' | Double 2.5 | Long 5");
    EXPECT_EQ(CompiledText(update, Placeholders::Inline),
              "UPDATE o SET o.Status = N'closed', o.Total = 2.5 FROM Orders o WHERE o.Id = 5");
    auto insert = SQL()
                      ->InsertInto(t)
                      ->Columns({t->Field(u"A"), t->Field(u"B")})
                      ->Values({7, u"open"})
                      ->Values({7, Value::Null()});
    // Equal values are one numbered parameter; Null stays the literal.
    EXPECT_EQ(CompiledText(insert, Placeholders::Numbered),
              "INSERT INTO Orders (A, B) VALUES (@p1, @p2), (@p1, NULL) | Long 7 | String 'open'");
    EXPECT_EQ(CompiledText(insert, Placeholders::Positional),
              "INSERT INTO Orders (A, B) VALUES (?, ?), (?, NULL) | Long 7 | String 'open' | Long "
              "7");
    EXPECT_EQ(ToUtf8(SQL()->Stringify(insert)),
              "INSERT INTO Orders (A, B) VALUES (7, 'open'), (7, NULL)");
}

// A write's values are expressions as everywhere else: computed, chosen, converted, their values
// parameters in text order.
TEST(WriteTest, ValuesAreExpressions) {
    auto o = O();
    auto t = T();
    auto update =
        SQL()
            ->Update(o)
            ->Set(o->Field(u"Total"), o->Field(u"Qty")->Times(o->Field(u"Price"))->Minus(1))
            ->Set(o->Field(u"Size"),
                  SQL()->Case()->When(o->Field(u"Total")->Gt(100), u"big")->Else(u"small"))
            ->Where(o->Field(u"Id")->InQuery(t->Select({t->Field(u"Id")})));
    EXPECT_EQ(ToUtf8(SQL()->Stringify(update)),
              "UPDATE o SET o.Total = ((o.Qty * o.Price) - 1), o.Size = CASE WHEN o.Total > 100 "
              "THEN 'big' ELSE 'small' END FROM Orders o WHERE o.Id IN (SELECT Orders.Id FROM "
              "Orders)");
    EXPECT_EQ(CompiledText(update, Placeholders::Numbered),
              "UPDATE o SET o.Total = ((o.Qty * o.Price) - @p1), o.Size = CASE WHEN o.Total > @p2 "
              "THEN @p3 ELSE @p4 END FROM Orders o WHERE o.Id IN (SELECT Orders.Id FROM Orders) | "
              "Long 1 | Long 100 | String 'big' | String 'small'");
    auto insert = SQL()
                      ->InsertInto(t)
                      ->Set(t->Field(u"Total"), SQL()->Cast(u"12.50", u"decimal(10, 2)"))
                      ->Set(t->Field(u"Placed"), SQL()->Raw(u"SYSDATETIME()"));
    EXPECT_EQ(CompiledText(insert, Placeholders::Positional),
              "INSERT INTO Orders (Total, Placed) VALUES (CAST(? AS decimal(10, 2)), "
              "SYSDATETIME()) | String '12.50'");
}

TEST(WriteTest, ARequestCarriesWhatSpExecutesqlLeavesAndBatchesFit) {
    auto t = T();
    auto insert = SQL()->InsertInto(t)->Columns({t->Field(u"A"), t->Field(u"B"), t->Field(u"C")});
    for (int row = 0; row < 700; ++row) {
        insert->Values({row * 3, row * 3 + 1, row * 3 + 2});
    }
    // 2,100 values: past both styles' limits, not style 2's.
    for (const Placeholders style : {Placeholders::Positional, Placeholders::Numbered}) {
        const Raised raised = RaisedBy([&] { SQL()->Compile(insert, style); });
        EXPECT_EQ(raised.number, 5);
        EXPECT_NE(raised.description.find("SQL.Batches"), std::string::npos) << raised.description;
    }
    EXPECT_EQ(SQL()->Compile(insert, Placeholders::Inline)->Count(), 0);

    const std::vector<Ref<SqlInsert>> batches = SQL()->Batches(insert);
    ASSERT_EQ(batches.size(), 2U);  // 699 rows of 3 values fit in 2,097
    EXPECT_EQ(batches[0]->RowCount(), 699U);
    EXPECT_EQ(batches[1]->RowCount(), 1U);
    EXPECT_EQ(SQL()->Compile(batches[0], Placeholders::Positional)->Count(), 2097);
    EXPECT_EQ(Sql(batches[1]), "INSERT INTO Orders (A, B, C) VALUES (2097, 2098, 2099)");

    auto two = SQL()->Batches(insert, 350);
    ASSERT_EQ(two.size(), 2U);
    EXPECT_EQ(SQL()->Compile(two[1], Placeholders::Numbered)->Count(), 1050);
    EXPECT_EQ(RaisedBy([&] { SQL()->Batches(insert, 1001); }).number, 5);
    EXPECT_EQ(RaisedBy([&] { SQL()->Batches(insert, 0); }).number, 5);
    EXPECT_EQ(RaisedBy([&] { SQL()->Batches(insert, Value::Null()); }).number, 94);
    EXPECT_EQ(RaisedBy([&] { SQL()->Batches(insert, u"x"); }).number, 13);
}

// The upsert of a price list: the MERGE of the manual, from each kind of source.
Ref<SqlMerge> Upsert(const Ref<SqlMerge>& merge) {
    auto p = merge->Target();
    auto s = merge->Source();
    return merge->On(p->Field(u"Sku")->Eq(s->Field(u"Sku")))
        ->WhenMatchedUpdate(p->Field(u"Price"), s->Field(u"Price"))
        ->WhenNotMatchedInsert(ValueArray{p->Field(u"Sku"), p->Field(u"Price")},
                               ValueArray{s->Field(u"Sku"), s->Field(u"Price")});
}

Ref<SqlRelation> Prices() {
    return SQL()->Table(u"Prices")->As(u"p");
}

TEST(WriteTest, AMergeWritesItsText) {
    constexpr const char* kUpsert =
        " ON p.Sku = s.Sku WHEN MATCHED THEN UPDATE SET p.Price = s.Price WHEN NOT MATCHED THEN "
        "INSERT (Sku, Price) VALUES (s.Sku, s.Price)";
    ExpectCases({
        {"Merge Using rows of values",
         [] {
             return Upsert(SQL()->Merge(Prices())->UsingValues(
                 u"s", ValueArray{u"Sku", u"Price"},
                 ValueVector{Value(ValueArray{u"A1", 10}), Value(ValueArray{u"B2", 12.5})}));
         },
         Renders(std::string("MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES ('A1', 10), ('B2', "
                             "12.5)) AS s (Sku, Price)") +
                 kUpsert + ";")},
        {"Merge Using a table, with Output",
         [] {
             return Upsert(SQL()->Merge(Prices())->Using(SQL()->Table(u"NewPrices")->As(u"s")))
                 ->Output(
                     {SQL()->MergeAction(), SQL()->Inserted(u"Sku"), SQL()->Deleted(u"Price")});
         },
         Renders(std::string("MERGE Prices WITH (HOLDLOCK) AS p USING NewPrices s") + kUpsert +
                 " OUTPUT $action, INSERTED.Sku, DELETED.Price;")},
        {"Merge Using an aliased query, deleting what matches",
         [] {
             auto n = SQL()->Table(u"Gone")->As(u"g");
             auto q = n->Select({n->Field(u"Sku")})->As(u"s");
             auto p = Prices();
             return SQL()
                 ->Merge(p)
                 ->Using(q)
                 ->On(p->Field(u"Sku")->Eq(q->Field(u"Sku")))
                 ->WhenMatchedDelete();
         },
         Renders("MERGE Prices WITH (HOLDLOCK) AS p USING (SELECT g.Sku FROM Gone g) s ON p.Sku = "
                 "s.Sku WHEN MATCHED THEN DELETE;")},
        {"Merge Using an unaliased query",
         [] {
             auto n = SQL()->Table(u"Gone");
             auto p = Prices();
             return SQL()
                 ->Merge(p)
                 ->Using(n->Select({n->Field(u"Sku")}))
                 ->On(p->Field(u"Sku")->Eq(1))
                 ->WhenMatchedDelete();
         },
         Fails(5,
               "A query used as a source needs an alias (As): SQL Server refuses a derived table "
               "without one")},
        {"Merge without On",
         [] { return SQL()->Merge(Prices())->Using(SQL()->Table(u"S"))->WhenMatchedDelete(); },
         Fails(5, "Merge needs its source and how rows match: Using and On")},
        {"Merge without a WHEN",
         [] {
             auto p = Prices();
             return SQL()->Merge(p)->Using(SQL()->Table(u"S"))->On(p->Field(u"Sku")->Eq(1));
         },
         Fails(5,
               "Merge needs what to do: WhenMatchedUpdate, WhenMatchedDelete or "
               "WhenNotMatchedInsert")},
    });
    const Ref<SqlStatement> compiled = SQL()->Compile(
        Upsert(SQL()->Merge(Prices())->UsingValues(u"s", ValueArray{u"Sku", u"Price"},
                                                   ValueVector{Value(ValueArray{u"A1", 10})})),
        Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(compiled->Text()),
              std::string("MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES (@p1, @p2)) AS s (Sku, "
                          "Price)") +
                  kUpsert + ";");
    EXPECT_EQ(compiled->Count(), 2);
}

TEST(WriteTest, AMergeRefusesWhatTSqlRefusesAtTheCall) {
    auto p = Prices();
    const ValueArray columns{u"Sku", u"Price"};
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { SQL()->Merge(p)->UsingValues(u"s", columns, ValueVector{Value(ValueArray{1})}); },
         "UsingValues: each row has as many values as there are column names"},
        {[&] {
             SQL()->Merge(p)->UsingValues(u"", columns, ValueVector{Value(ValueArray{1, 2})});
         },
         "UsingValues needs an alias for its rows, by which ON names them"},
        {[&] {
             SQL()->Merge(p)->WhenNotMatchedInsert(ValueArray{p->Field(u"Sku")}, ValueArray{1, 2});
         },
         "WhenNotMatchedInsert takes as many values as columns, at least one"},
        {[&] {
             SQL()->Merge(p)->WhenNotMatchedInsert(ValueArray{SQL()->Table(u"X")->Field(u"Sku")},
                                                   ValueArray{1});
         },
         "WhenNotMatchedInsert takes columns of the table the statement writes, Prices: a column "
         "of another table or an expression cannot be written"},
        {[&] { SQL()->Merge(p)->WhenMatchedDelete()->WhenMatchedUpdate(p->Field(u"Price"), 1); },
         "Merge: WHEN MATCHED either updates or deletes, not both"},
        {[&] { SQL()->Merge(p)->Source(); }, "Merge: Source needs Using (or UsingValues) first"},
    };
    for (const auto& [call, description] : cases) {
        SCOPED_TRACE(description);
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description, description);
    }
}

// A client's element that changes the statement it stands in when it is asked for its text.
class MeddlingElement final : public SqlElement {
  public:
    explicit MeddlingElement(std::function<void()> meddle) : meddle_(std::move(meddle)) {}
    Text ToSql() override {
        meddle_();
        return u"x";
    }

  private:
    std::function<void()> meddle_;
};

TEST(WriteTest, RowsAndSetsAddedWhileTheStatementRendersLeaveItsTextWhole) {
    auto t = T();
    Ref<SqlInsert> insert = SQL()->InsertInto(t)->Columns({t->Field(u"A"), t->Field(u"B")});
    auto addRows = MakeRef<MeddlingElement>([&] {
        for (int row = 0; row < 200; ++row) {
            insert->Values({row, row});
        }
    });
    insert->Values({Value(addRows), 1})->Values({2, 3});
    // The writer may ask the client before it reads the rows (it asks a client once, and a
    // statement with a client is written by the general writer from the top): the text then holds
    // the rows added too. Either way it is whole, each row once.
    std::string added;
    for (int row = 0; row < 200; ++row) {
        added += ", (" + std::to_string(row) + ", " + std::to_string(row) + ")";
    }
    const std::string text = Sql(insert);
    const std::string before = "INSERT INTO Orders (A, B) VALUES (x, 1), (2, 3)";
    EXPECT_TRUE(text == before || text == before + added) << text;
    EXPECT_EQ(insert->RowCount(), 202U);

    Ref<SqlUpdate> update = SQL()->Update(t);
    auto addSets = MakeRef<MeddlingElement>([&] {
        for (char16_t name = u'C'; name <= u'Z'; ++name) {
            update->Set(t->Field(std::u16string(1, name)), 1);
        }
    });
    update->Set(t->Field(u"A"), addSets)->Set(t->Field(u"B"), 2);
    std::string sets;
    for (char16_t name = u'C'; name <= u'Z'; ++name) {
        sets += ", Orders." + std::string(1, static_cast<char>(name)) + " = 1";
    }
    const std::string updated = Sql(update);
    const std::string first = "UPDATE Orders SET Orders.A = x, Orders.B = 2";
    EXPECT_TRUE(updated == first || updated == first + sets) << updated;
}

TEST(WriteTest, DeepConditionsAndValuesRenderCompileAndAreReleased) {
    constexpr int kDepth = 100000;
    auto o = O();
    Ref<SqlCondition> chain = o->Field(u"A")->Eq(1);
    Ref<SqlField> value = o->Field(u"B");
    for (int i = 1; i < kDepth; ++i) {
        chain = chain->And(o->Field(u"A")->Eq(1));
        value = SQL()->Func(u"F", Value(value));
    }
    auto update = SQL()->Update(o)->Set(o->Field(u"B"), value)->Where(chain);
    auto remove = SQL()->DeleteFrom(o)->Where(chain);
    EXPECT_EQ(Sql(update).substr(0, 29), "UPDATE o SET o.B = F(F(F(F(F(");
    EXPECT_EQ(SQL()->Compile(remove, Placeholders::Numbered)->Count(), 1);
    chain.reset();
    value.reset();
    update.reset();
    remove.reset();
}

}  // namespace
}  // namespace kestrel::testing
