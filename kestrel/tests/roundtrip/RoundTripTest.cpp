// Compiled statements run on a real engine: SQLite, embedded, reads the subset of statements
// that SQL Server reads too. Each statement's rows with its values bound to the placeholders must
// be the rows of its ToSql text, in both placeholder styles.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/model/NumberText.h"

namespace kestrel::roundtrip {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kTables = R"(
CREATE TABLE Customers (Id INTEGER, Name TEXT, Country TEXT, Tier INTEGER);
INSERT INTO Customers VALUES (1, 'Ann', 'NL', 1), (2, 'O''Brien', 'IE', 2), (3, 'Zoë', 'NL', 3),
                             (4, NULL, 'DE', NULL);
CREATE TABLE Orders (Id INTEGER, CustomerId INTEGER, Status TEXT, Total NUMERIC, Qty INTEGER,
                     Shipped INTEGER, ShippedOn TEXT, Note TEXT);
INSERT INTO Orders VALUES (1, 1, 'open', 150, 2, 1, '2024-01-02', 'It''s 100% done'),
                          (2, 1, 'held', 80, NULL, 0, NULL, NULL),
                          (3, 2, 'open', 99.5, 5, 1, '2024-02-03', 'x'' OR ''1''=''1'),
                          (4, 3, 'closed', 1000.25, 1, 0, NULL, '50%_off'),
                          (5, 4, 'open', 20, NULL, 0, NULL, NULL);
CREATE TABLE Employees (Id INTEGER, ManagerId INTEGER, Name TEXT);
INSERT INTO Employees VALUES (1, NULL, 'Ann'), (2, 1, 'Bo'), (3, 1, 'Cy'), (4, 2, 'Di'),
                             (5, 4, 'Ed');
)";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Prepared = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// How the round trip hands each kind of value to the engine, as a database interface would.
void Bind(sqlite3_stmt* statement, int index, const Value& value) {
    int status = SQLITE_MISUSE;
    switch (value.Kind()) {
        case ValueKind::String: {
            const std::u16string_view text = value.StringValue();
            status = sqlite3_bind_text16(statement, index, text.data(),
                                         static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Boolean:
            status = sqlite3_bind_int(statement, index, value.BooleanValue() ? 1 : 0);
            break;
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            status = sqlite3_bind_int64(statement, index, value.IntegerValue());
            break;
        case ValueKind::Single:
        case ValueKind::Double:
            status = sqlite3_bind_double(statement, index, value.FloatingValue());
            break;
        case ValueKind::Currency:
        case ValueKind::Decimal:
            status =
                sqlite3_bind_double(statement, index, std::stod(ToUtf8(NumberLiteralText(value))));
            break;
        default:
            ADD_FAILURE() << "no binding for a value of kind " << static_cast<int>(value.Kind());
            return;
    }
    ASSERT_EQ(status, SQLITE_OK);
}

class RoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        db_.reset(db);
        ASSERT_EQ(sqlite3_exec(db, kTables, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }

    Prepared Prepare(const Text& text) {
        const std::string utf8 = ToUtf8(text);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), utf8.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_.get()) << "\n    in " << utf8;
        return Prepared(statement);
    }

    static Rows Run(sqlite3_stmt* statement) {
        Rows rows;
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                row.emplace_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
            }
        }
        EXPECT_EQ(status, SQLITE_DONE);
        return rows;
    }

    Rows Inlined(const SqlElement& element) {
        Prepared statement = Prepare(const_cast<SqlElement&>(element).ToSql());
        return statement ? Run(statement.get()) : Rows{};
    }

    Rows Compiled(const Ref<SqlElement>& element, Placeholders style) {
        const Ref<SqlStatement> compiled = SqlStaticInstance()->Compile(element, style);
        Prepared statement = Prepare(compiled->Text());
        if (!statement) {
            return {};
        }
        BindValues(statement.get(), *compiled, style);
        return Run(statement.get());
    }

    // Each of the compiled statement's values bound to its placeholder.
    static void BindValues(sqlite3_stmt* statement, const SqlStatement& compiled,
                           Placeholders style) {
        EXPECT_EQ(sqlite3_bind_parameter_count(statement), compiled.Count());
        for (int i = 0; i < compiled.Count(); ++i) {
            const int index = style == Placeholders::Positional
                                  ? i + 1
                                  : sqlite3_bind_parameter_index(
                                        statement, ("@p" + std::to_string(i + 1)).c_str());
            Bind(statement, index, compiled.Values()[static_cast<std::size_t>(i)]);
        }
    }

    // Runs a write on the tables as they are: the count of rows it changed.
    int Changed(sqlite3_stmt* statement) {
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_.get());
        return sqlite3_changes(db_.get());
    }

    // The statement's text as SQLite reads it: the writes' T-SQL forms that it lacks said as it
    // says them (see SqliteWrite).
    Prepared PrepareWrite(const Text& text);

    Rows Contents() {
        Prepared all = Prepare(u"SELECT * FROM Orders ORDER BY Id, CustomerId, Status, Note, Qty");
        return Run(all.get());
    }

    std::unique_ptr<sqlite3, CloseDatabase> db_;
};

TEST_F(RoundTripTest, CompiledStatementsFindTheRowsOfTheirPlainText) {
    for (const Statement& s : Statements()) {
        if (s.rows == kTransactSqlOnly) {
            continue;
        }
        SCOPED_TRACE(s.name);
        const Ref<SqlElement> element = s.build();
        const Rows rows = Inlined(*element);
        EXPECT_EQ(static_cast<int>(rows.size()), s.rows);
        EXPECT_EQ(Compiled(element, Placeholders::Positional), rows);
        EXPECT_EQ(Compiled(element, Placeholders::Numbered), rows);
    }
}

// SQLite reads a write's T-SQL text but for three forms it says otherwise: a SET column is never
// qualified («SET Status = ...»), an aliased target is «UPDATE Orders AS o ...» or «DELETE FROM
// Orders AS o ...» rather than named after FROM, and an update over a join lists the join's
// other table in its FROM and the join's condition in its WHERE. The same rewriting is applied to
// the plain text and to the compiled one, so their values still decide the rows alike.
std::string SqliteWrite(std::string text) {
    static const std::regex aliasedDelete(R"(^DELETE (\w+) FROM (\w+) \1\b(.*)$)");
    static const std::regex joinedUpdate(
        R"(^UPDATE (\w+) SET (.*) FROM \((\w+) \1 INNER JOIN (\w+) (\w+) ON (.*)\)( WHERE (.*))?$)");
    static const std::regex aliasedUpdate(R"(^UPDATE (\w+) SET (.*) FROM (\w+) \1( WHERE .*)?$)");
    static const std::regex plainUpdate(R"(^UPDATE (\w+) SET (.*?)( WHERE .*)?$)");
    std::smatch m;
    const auto unqualified = [](const std::string& sets, const std::string& target) {
        return std::regex_replace(sets, std::regex("(^|, )" + target + R"(\.(\w+) = )"), "$1$2 = ");
    };
    if (std::regex_match(text, m, aliasedDelete)) {
        return "DELETE FROM " + m[2].str() + " AS " + m[1].str() + m[3].str();
    }
    if (std::regex_match(text, m, joinedUpdate)) {
        return "UPDATE " + m[3].str() + " AS " + m[1].str() + " SET " +
               unqualified(m[2].str(), m[1].str()) + " FROM " + m[4].str() + " " + m[5].str() +
               " WHERE " + m[6].str() + (m[7].matched ? " AND " + m[8].str() : "");
    }
    if (std::regex_match(text, m, aliasedUpdate)) {
        return "UPDATE " + m[3].str() + " AS " + m[1].str() + " SET " +
               unqualified(m[2].str(), m[1].str()) + m[4].str();
    }
    if (std::regex_match(text, m, plainUpdate)) {
        return "UPDATE " + m[1].str() + " SET " + unqualified(m[2].str(), m[1].str()) + m[3].str();
    }
    return text;
}

Prepared RoundTripTest::PrepareWrite(const Text& text) {
    const std::string sqlite = SqliteWrite(ToUtf8(text));
    return Prepare(Text(sqlite.begin(), sqlite.end()));
}

// Each write, compiled with its values bound and run on fresh tables, leaves them as its plain
// text does, having changed the rows it should.
TEST_F(RoundTripTest, CompiledWritesChangeTheTablesAsTheirPlainText) {
    for (const Statement& s : Writes()) {
        if (s.rows == kTransactSqlOnly) {
            continue;
        }
        SCOPED_TRACE(s.name);
        const Ref<SqlElement> element = s.build();
        Prepared plain = PrepareWrite(element->ToSql());
        ASSERT_TRUE(plain);
        EXPECT_EQ(Changed(plain.get()), s.rows);
        plain.reset();  // the engine closes a database only once its statements are done
        const Rows after = Contents();
        for (const Placeholders style : {Placeholders::Positional, Placeholders::Numbered}) {
            SetUp();
            const Ref<SqlStatement> compiled = SqlStaticInstance()->Compile(element, style);
            Prepared statement = PrepareWrite(compiled->Text());
            ASSERT_TRUE(statement);
            BindValues(statement.get(), *compiled, style);
            EXPECT_EQ(Changed(statement.get()), s.rows);
            EXPECT_EQ(Contents(), after);
        }
        SetUp();
    }
}

}  // namespace
}  // namespace kestrel::roundtrip
