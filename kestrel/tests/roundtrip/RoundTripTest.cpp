// Compiled statements run on a real engine: SQLite, embedded, reads the subset of statements
// that SQL Server reads too. Each statement's rows with its values bound to the placeholders must
// be the rows of its ToSql text, in both placeholder styles.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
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
        EXPECT_EQ(sqlite3_bind_parameter_count(statement.get()), compiled->Count());
        for (int i = 0; i < compiled->Count(); ++i) {
            const int index = style == Placeholders::Positional
                                  ? i + 1
                                  : sqlite3_bind_parameter_index(
                                        statement.get(), ("@p" + std::to_string(i + 1)).c_str());
            Bind(statement.get(), index, compiled->Values()[static_cast<std::size_t>(i)]);
        }
        return Run(statement.get());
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

}  // namespace
}  // namespace kestrel::roundtrip
