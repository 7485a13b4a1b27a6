// The writes of the round trip: INSERT by Set, by rows of Values and from a query, UPDATE of a
// table with and without an alias and over a join, DELETE; and for the T-SQL check only, what
// SQLite cannot run (OUTPUT, DELETE over a join).
#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/statements/SqlMerge.h"

namespace kestrel::roundtrip {

// Lists the INSERT, UPDATE, DELETE and MERGE statements, each with a builder and the number of
// rows it should change. A builder makes its tables first, then chains the clauses on the
// statement and hands it back as a plain SqlElement. The counts fit the tables as they are before
// any write, so they hold only when each statement starts from the same rows: after the DELETE of
// every row, for one, no other DELETE would find any.
std::vector<Statement> Writes() {
    const auto SQL = [] { return SqlStaticInstance(); };
    const auto o = [&] { return SQL()->Table(u"Orders")->As(u"o"); };
    const auto c = [&] { return SQL()->Table(u"Customers")->As(u"c"); };
    const auto t = [&] { return SQL()->Table(u"Orders"); };
    return {
        {"INSERT of one row by Set, a quote and a Null among its values",
         [&] {
             auto table = t();
             // The quote in the Status would end a SQL literal early unless it is doubled or sent
             // as a parameter. Columns that no Set names take their default, or NULL.
             return Ref<SqlElement>(SQL()
                                        ->InsertInto(table)
                                        ->Set(table->Field(u"Id"), 6)
                                        ->Set(table->Field(u"CustomerId"), 2)
                                        ->Set(table->Field(u"Status"), u"it's open")
                                        ->Set(table->Field(u"Total"), 12.5)
                                        ->Set(table->Field(u"Note"), Value::Null()));
         },
         1},
        {"INSERT of rows of Values, an expression among them",
         [&] {
             auto table = t();
             // Each call of Values is one row, matched to Columns by position: the second gives Id
             // 8, Status held and Qty 3, from ABS(-3). The quotes in the third row's Status have
             // to arrive as text, not as SQL.
             return Ref<SqlElement>(
                 SQL()
                     ->InsertInto(table)
                     ->Columns({table->Field(u"Id"), table->Field(u"Status"), table->Field(u"Qty")})
                     ->Values({7, u"open", 1})
                     ->Values({8, u"held", SQL()->Func(u"ABS", Value(-3))})
                     ->Values({9, u"x' OR '1'='1", Value::Null()}));
         },
         3},
        {"INSERT from a query",
         [&] {
             auto table = t();
             auto u = c();
             // The query's columns fill the target's by position, not by name, so the customer's
             // Id is picked twice and Country lands in Status. A Dutch customer with Id 20 would
             // give the order 20, 20, NL.
             return Ref<SqlElement>(
                 SQL()
                     ->InsertInto(table)
                     ->Columns({table->Field(u"Id"), table->Field(u"CustomerId"),
                                table->Field(u"Status")})
                     ->From(u->Select({u->Field(u"Id"), u->Field(u"Id"), u->Field(u"Country")})
                                ->Where(u->Field(u"Country")->Eq(u"NL"))));
         },
         2},
        {"UPDATE of a table without an alias",
         [&] {
             auto table = t();
             // The conditions see the row as it was before the update, so setting Status does not
             // disturb the test on it. A Total of exactly 100, or NULL, is left out.
             return Ref<SqlElement>(SQL()
                                        ->Update(table)
                                        ->Set(table->Field(u"Status"), u"closed")
                                        ->Set(table->Field(u"Qty"), 0)
                                        ->Where(table->Field(u"Status")->Eq(u"open"))
                                        ->Where(table->Field(u"Total")->Lt(100)));
         },
         2},
        {"UPDATE of an aliased table",
         [&] {
             auto table = o();
             // The percent sign is plain text here; it is a wildcard only in a LIKE pattern.
             return Ref<SqlElement>(SQL()
                                        ->Update(table)
                                        ->Set(table->Field(u"Note"), u"50% off")
                                        ->Where(table->Field(u"Id")->In({1, 4})));
         },
         2},
        {"UPDATE over a join",
         [&] {
             auto table = o();
             auto u = c();
             // The value set is a field of the joined table, so each order gets the Country of its
             // own customer. Orders without a customer are left alone, since the condition on Tier
             // cannot hold for them.
             return Ref<SqlElement>(
                 SQL()
                     ->Update(table)
                     ->Set(table->Field(u"Status"), u->Field(u"Country"))
                     ->From(table->Join(u)->On(table->Field(u"CustomerId")->Eq(u->Field(u"Id"))))
                     ->Where(u->Field(u"Tier")->Gt(1)));
         },
         2},
        {"DELETE of a table without an alias",
         [&] {
             auto table = t();
             // The count of 3 needs a test for NULL, as IS NULL makes: in SQL a plain = NULL is
             // true for no row.
             return Ref<SqlElement>(
                 SQL()->DeleteFrom(table)->Where(table->Field(u"ShippedOn")->Eq(Value::Null())));
         },
         3},
        {"DELETE of an aliased table",
         [&] {
             auto table = o();
             // The pattern finds a quote anywhere in the Note, and the quote must survive inside
             // the pattern's own text. A NULL Note does not match.
             return Ref<SqlElement>(
                 SQL()->DeleteFrom(table)->Where(table->Field(u"Note")->Like(u"%'%")));
         },
         2},
        {"DELETE of every row", [&] { return Ref<SqlElement>(SQL()->DeleteFrom(o())); }, 5},
        {"INSERT with OUTPUT INTO a table variable",
         [&] {
             auto table = t();
             // One statement has both forms of OUTPUT: the first stores the new Id in the table
             // variable, the second returns it to the caller.
             return Ref<SqlElement>(
                 SQL()
                     ->InsertInto(table)
                     ->Set(table->Field(u"Status"), u"open")
                     ->OutputInto(SQL()->Table(u"@ids"), {SQL()->Inserted(u"Id")})
                     ->Output({SQL()->Inserted(u"Id")}));
         },
         kTransactSqlOnly},
        {"DELETE over a join, with OUTPUT",
         [&] {
             auto table = o();
             auto u = c();
             // The join only chooses which orders go; no customer is deleted. OUTPUT reads the
             // removed rows through Deleted.
             return Ref<SqlElement>(
                 SQL()
                     ->DeleteFrom(table)
                     ->From(table->Join(u)->On(table->Field(u"CustomerId")->Eq(u->Field(u"Id"))))
                     ->Output({SQL()->Deleted(u"Id"), SQL()->Deleted(u"Total")})
                     ->Where(u->Field(u"Country")->Eq(u"IE")));
         },
         kTransactSqlOnly},
        {"UPDATE with OUTPUT",
         [&] {
             auto table = o();
             // Inserted holds the row after the update and Deleted the row before it, so the Total
             // returned is the old one, not 10.
             return Ref<SqlElement>(SQL()
                                        ->Update(table)
                                        ->Set(table->Field(u"Total"), 10)
                                        ->Output({SQL()->Inserted(u"Id"), SQL()->Deleted(u"Total")})
                                        ->Where(table->Field(u"Id")->Eq(1)));
         },
         kTransactSqlOnly},
        {"MERGE of rows of values, an upsert with OUTPUT",
         [&] {
             auto p = SQL()->Table(u"Prices")->As(u"p");
             // The first array names the columns of the source s; each element after it is one
             // row, here A1 at 10 and B2 at 12.5.
             auto merge = SQL()->Merge(p)->UsingValues(
                 u"s", ValueArray{u"Sku", u"Price"},
                 ValueVector{Value(ValueArray{u"A1", 10}), Value(ValueArray{u"B2", 12.5})});
             // The source exists once UsingValues has run; the condition and both branches take
             // their fields from it.
             auto s = merge->Source();
             // With A1 in Prices and B2 not, A1 is updated to 10 and B2 is inserted at 12.5.
             // Inserted.Sku has a value in both cases, and the action tells them apart.
             return Ref<SqlElement>(
                 merge->On(p->Field(u"Sku")->Eq(s->Field(u"Sku")))
                     ->WhenMatchedUpdate(p->Field(u"Price"), s->Field(u"Price"))
                     ->WhenNotMatchedInsert(ValueArray{p->Field(u"Sku"), p->Field(u"Price")},
                                            ValueArray{s->Field(u"Sku"), s->Field(u"Price")})
                     ->Output({SQL()->MergeAction(), SQL()->Inserted(u"Sku")}));
         },
         kTransactSqlOnly},
        {"MERGE of an aliased query, deleting",
         [&] {
             auto p = SQL()->Table(u"Prices");
             auto g = SQL()->Table(u"Gone")->As(u"g");
             // Outside the derived table only its alias s can be seen, so the ON condition takes
             // Sku from q and not from g.
             auto q = g->Select({g->Field(u"Sku")})->Where(g->Field(u"Day")->Lt(7))->As(u"s");
             return Ref<SqlElement>(
                 SQL()
                     ->Merge(p)
                     ->Using(q)
                     ->On(p->Field(u"Sku")->Eq(q->Field(u"Sku")))
                     ->WhenMatchedDelete()
                     ->OutputInto(SQL()->Table(u"@gone"), {SQL()->Deleted(u"Sku")}));
         },
         kTransactSqlOnly},
    };
}

}  // namespace kestrel::roundtrip
