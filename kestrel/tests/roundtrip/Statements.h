#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestrel/model/SqlElement.h"

namespace kestrel::roundtrip {

// A statement written in what both SQL Server and the embedded engine of the round trip read:
// no Unicode or date literals, no CONVERT, no parenthesised union operands; and a few that only
// SQL Server reads, for the T-SQL check of their compiled texts.
struct Statement {
    std::string name;
    std::function<Ref<SqlElement>()> build;
    int rows;  // over the round trip's tables; kTransactSqlOnly for what the engine lacks
};

// A statement that only the T-SQL check reads (TOP, OFFSET ... FETCH).
inline constexpr int kTransactSqlOnly = -1;

std::vector<Statement> Statements();
// Those of queries and words as values (StatementsQueryValues.cpp), among Statements().
std::vector<Statement> QueryValueStatements();

// The writes both engines run, each over the round trip's tables; `rows` is the count of rows it
// changes (kTransactSqlOnly: OUTPUT, MERGE and the forms only SQL Server reads).
std::vector<Statement> Writes();
// Those of the analytic vocabulary (AnalyticStatements.cpp), among Statements().
std::vector<Statement> AnalyticStatements();

}  // namespace kestrel::roundtrip
