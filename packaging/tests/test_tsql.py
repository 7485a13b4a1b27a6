"""The T-SQL recogniser accepts what the library writes and SQL Server runs, and refuses the
mistakes a documented example could carry."""
import unittest

import tsql

VALID_STATEMENTS = [
    "SELECT * FROM Orders WHERE Orders.Id = 5",
    "SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id) "
    "WHERE c.Country = 'NL'",
    "SELECT * FROM ((Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) "
    "LEFT JOIN Countries k ON c.CountryId = k.Id)",
    "SELECT * FROM [Order] WHERE [Order].[Key] = 'O''Brien'",
    "SELECT (CONVERT(nvarchar(max), c.First)+CONVERT(nvarchar(max), ' ')) AS FullName "
    "FROM Customers c",
    "SELECT DISTINCT (CONVERT(nvarchar(max), c.First)) FROM Customers c",
    "SELECT COUNT(DISTINCT o.CustomerId) AS Customers, GETDATE() FROM Orders o",
    "SELECT * FROM Orders WHERE (Orders.A = 1 AND Orders.B > 2 OR Orders.C IS NULL) "
    "AND Orders.D NOT IN ('a', 'b') AND Orders.E NOT LIKE '%x%'",
    "((SELECT Id FROM Archive) UNION ALL (SELECT Id FROM Old))",
    "SELECT u.Id FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Old)) u",
    "SELECT q.Id FROM (SELECT * FROM Orders WHERE Orders.Id = 5) q",
    "SELECT * FROM Orders o WHERE o.CustomerId IN ((SELECT Id FROM A) UNION (SELECT Id FROM B))",
    "SELECT * FROM Orders o WHERE o.CustomerId = (SELECT MAX(Id) FROM Vip)",
    "SELECT o.* FROM dbo.Orders o WHERE 1 = 0 AND o.Qty >= -7",
    "SELECT * FROM T WHERE T.A = 1E+300 "
    "AND T.B IN (-1.5E+39, 99999999999999997748809823456034029568)",
    # The query vocabulary of the extension, as the library writes it.
    "SELECT * FROM Orders o ORDER BY o.Total DESC, o.Id",
    "SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING COUNT(o.Id) > 5",
    "SELECT DISTINCT o.CustomerId FROM Orders o",
    "SELECT TOP (10) o.Id FROM Orders o ORDER BY o.Total DESC",
    "SELECT DISTINCT TOP (3) o.Id FROM Orders o WHERE o.Id > 0 ORDER BY o.Id",
    "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY",
    "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS",
    "SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerId = c.Id)",
    "SELECT * FROM Customers c WHERE NOT (c.Country = 'NL')",
    "SELECT * FROM Orders o WHERE o.Total BETWEEN 10 AND 20 AND o.Qty NOT BETWEEN 1 AND 2",
    "SELECT * FROM (Orders o RIGHT JOIN Customers c ON o.CustomerId = c.Id)",
    "SELECT * FROM (Orders o FULL JOIN Customers c ON o.CustomerId = c.Id)",
    "SELECT * FROM (Orders o CROSS JOIN Customers c)",
    "SELECT * FROM ((Orders o CROSS JOIN Customers c) LEFT JOIN K k ON k.Id = c.KId)",
    "((SELECT Id FROM Archive) INTERSECT (SELECT Id FROM Old))",
    "((SELECT Id FROM Archive) EXCEPT (SELECT Id FROM Old))",
    "SELECT * FROM Orders o WHERE o.Id IN (1, 2, 3)",
    "SELECT d.Id FROM (SELECT * FROM Customers c ORDER BY c.Id OFFSET 0 ROWS "
    "FETCH NEXT 5 ROWS ONLY) d",
    "SELECT * FROM T WHERE EXISTS (SELECT TOP (1) * FROM Orders o ORDER BY o.Id)",
    "SELECT * FROM Orders o WHERE o.Status = ? AND o.Total > ? AND o.Id IN (?, NULL)",
    "SELECT ISNULL(o.Qty, @p1) AS q FROM Orders o WHERE o.Name LIKE @p2 AND o.Note = N'Zoë'",
    # Compiled counts, literals written inline, and the ORDER BY forms SQL Server takes.
    "SELECT TOP (?) * FROM Orders o ORDER BY o.Id",
    "SELECT * FROM Orders o ORDER BY o.Id OFFSET ? ROWS FETCH NEXT ? ROWS ONLY",
    "SELECT * FROM Orders o WHERE o.Shipped = CAST(1 AS bit) "
    "AND o.Placed >= CONVERT(datetime2, '2024-04-01T00:00:00', 126)",
    "SELECT SUM(o.Total) AS Revenue FROM Orders o GROUP BY o.CustomerId ORDER BY Revenue DESC",
    "SELECT o.Id, o.Total FROM Orders o ORDER BY 2, NEWID()",
    "SELECT DISTINCT o.Id, o.Total AS t FROM Orders o ORDER BY o.Id, t",
    "SELECT DISTINCT * FROM Orders o ORDER BY o.Id",
    "SELECT d.n FROM (SELECT COUNT(o.Id) AS n, o.CustomerId FROM Orders o "
    "GROUP BY o.CustomerId) d",
    "SELECT u.Id FROM ((SELECT Id FROM A) UNION (SELECT Id FROM B)) u ORDER BY u.Id",
    "((SELECT a.Id FROM A a) UNION (SELECT b.Id FROM B b)) ORDER BY Id",
    "SELECT * FROM T WHERE T.A BETWEEN ? AND NULL + 1",
    "SELECT * FROM Orders o ORDER BY ISNULL(o.Total, ?), ISNULL(o.Total, ?)",
    "SELECT COUNT(*) AS n FROM Orders o GROUP BY ((o.A + o.B))",
    "SELECT DATEFROMPARTS(o.Y, @p1, 1) AS d FROM Orders o GROUP BY DATEFROMPARTS(o.Y, @p1, 1)",
    "SELECT * FROM T WHERE T.A IN (" + ", ".join(f"@p{n}" for n in range(1, 2101)) + ")",
    # Queries and words as values.
    "SELECT SCOPE_IDENTITY() AS Id",
    "SELECT ? AS n WHERE 1 = 1",
    "SELECT COUNT(*) AS n FROM Orders o WHERE o.Total > (SELECT AVG(x.Total) FROM Orders x)",
    "SELECT o.Id, (SELECT AVG(x.Total) FROM Orders x) AS Avg FROM Orders o",
    "SELECT DATEADD(day, @p1, o.Placed) AS d, DATEDIFF(ISO_WEEK, o.Placed, @p2) FROM Orders o",
    "SELECT * FROM Orders o WHERE o.CustomerId NOT IN (SELECT c.Id FROM Customers c)",
    "SELECT t.n FROM (SELECT 1 AS n) t",
    "((SELECT 1) UNION (SELECT 2))",
    # The expressions: arithmetic, CASE, CAST, CONVERT, COLLATE.
    "SELECT (o.Qty * o.Price) AS Amount FROM Orders o WHERE (o.Qty * o.Price) > 100 "
    "ORDER BY (o.Qty * o.Price) DESC",
    "SELECT CASE WHEN o.Total > ? THEN ? WHEN o.Total > ? THEN ? ELSE ? END AS Size FROM Orders o",
    "SELECT CASE o.Status WHEN 'o' THEN 'Open' WHEN 'c' THEN NULL END AS s FROM Orders o "
    "GROUP BY CASE o.Status WHEN 'o' THEN 'Open' WHEN 'c' THEN NULL END",
    "SELECT * FROM T WHERE " + "CASE WHEN T.A = 1 THEN " * 10 + "1" + " END" * 10 + " = 1",
    "SELECT CAST(o.Total AS decimal(10, 2)) AS t, CONVERT(nvarchar(30), o.Placed, 126) AS p, "
    "CAST(o.A AS NVARCHAR(MAX)) AS a, CONVERT(datetime2(7), o.B) AS b FROM Orders o",
    "SELECT * FROM Orders o WHERE o.Name COLLATE Latin1_General_CI_AI = ? "
    "ORDER BY o.Name COLLATE Latin1_General_CI_AI",
    # The analytic vocabulary.
    "SELECT TOP (10) PERCENT o.Id FROM Orders o ORDER BY o.Total DESC",
    "SELECT TOP (10) WITH TIES o.Id FROM Orders o ORDER BY o.Total DESC",
    "SELECT DISTINCT TOP (@p1) PERCENT WITH TIES o.Id FROM Orders o ORDER BY o.Id",
    "SELECT d.Id FROM (SELECT TOP (?) WITH TIES * FROM Orders o ORDER BY o.Id) d",
    "SELECT c.Name, last.Total FROM (Customers c CROSS APPLY (SELECT TOP (1) o.Id, o.Total "
    "FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last)",
    "SELECT * FROM ((Customers c OUTER APPLY ((SELECT Id FROM A) UNION (SELECT Id FROM B)) u) "
    "INNER JOIN X x ON x.Id = u.Id)",
    "SELECT o.Id, ROW_NUMBER() OVER (PARTITION BY o.CustomerId ORDER BY o.Placed DESC) AS n "
    "FROM Orders o ORDER BY ROW_NUMBER() OVER (ORDER BY o.Id) DESC",
    "SELECT SUM(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
    "AS r, AVG(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING), "
    "COUNT(*) OVER () FROM Orders o",
    "SELECT SUM(o.Total) OVER (ORDER BY o.Placed RANGE CURRENT ROW), "
    "MAX(o.Total) OVER (PARTITION BY ISNULL(o.Region, @p1) ORDER BY o.Id ROWS 3 PRECEDING) "
    "FROM Orders o WHERE o.Id IN (SELECT RANK() OVER (ORDER BY x.Id) FROM X x)",
    "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= @p1) SELECT recent.CustomerId "
    "FROM recent WHERE recent.Status = @p2",
    "WITH x AS (SELECT * FROM A), u AS (((SELECT Id FROM A) UNION (SELECT Id FROM x))) "
    "SELECT Id FROM u",
    "WITH tree (Id, ParentId, Depth) AS (SELECT e.Id, e.ManagerId, 0 FROM Employees e WHERE "
    "e.ManagerId IS NULL UNION ALL SELECT e.Id, e.ManagerId, tree.Depth + 1 FROM (Employees e "
    "INNER JOIN tree ON e.ManagerId = tree.Id)) SELECT * FROM tree",
    "WITH t (n) AS (SELECT 1 UNION ALL SELECT t.n + 1 FROM t WHERE t.n < 200) "
    "SELECT * FROM t OPTION (MAXRECURSION 500)",
]

INVALID_STATEMENTS = [
    ("reserved word as a table", "SELECT Id FROM Current"),
    ("reserved word as a column", "SELECT Orders.Order FROM Orders"),
    ("empty select list", "SELECT  FROM Orders"),
    ("unaliased query as a source", "SELECT Id FROM SELECT * FROM Orders WHERE Orders.Id = 5"),
    ("derived table without alias", "SELECT * FROM (SELECT * FROM Orders)"),
    ("parenthesised derived table",
     "SELECT * FROM ((SELECT * FROM (Orders o LEFT JOIN Customers c ON o.A = c.B)) x)"),
    ("aliased union operand", "(((SELECT Id FROM Archive) x) UNION (SELECT Id FROM Old))"),
    ("IN without parentheses", "SELECT * FROM Orders o WHERE o.CustomerId IN SELECT Id FROM A"),
    ("alias inside a comparison", "SELECT * FROM Orders o WHERE o.Id AS OrderId = 5"),
    ("Boolean literal", "SELECT * FROM Orders o WHERE o.Shipped = true"),
    ("unknown operator", "SELECT * FROM Orders WHERE Orders.Id == 5"),
    ("DISTINCT after the first item", "SELECT o.Id, DISTINCT (o.Total) FROM Orders o"),
    ("bare value list", "SELECT (1, 2) FROM Orders"),
    ("text after the statement", "SELECT * FROM Orders o) x"),
    ("39 digits without an exponent", "SELECT * FROM T WHERE T.A = 1" + "0" * 38),
    ("ORDER BY in a derived table without TOP or OFFSET",
     "SELECT * FROM (SELECT * FROM Orders o ORDER BY o.Id) d"),
    ("ORDER BY in EXISTS without TOP or OFFSET",
     "SELECT * FROM T WHERE EXISTS (SELECT * FROM Orders o ORDER BY o.Id)"),
    ("ORDER BY in an IN list without TOP or OFFSET",
     "SELECT * FROM T WHERE T.A IN (SELECT Id FROM Orders o ORDER BY o.Id)"),
    ("ORDER BY in a union operand", "((SELECT Id FROM A ORDER BY Id) UNION (SELECT Id FROM B))"),
    ("TOP beside OFFSET",
     "SELECT TOP (1) * FROM Orders o ORDER BY o.Id OFFSET 1 ROWS"),
    ("OFFSET without ORDER BY", "SELECT * FROM Orders o OFFSET 1 ROWS"),
    ("FETCH without ONLY",
     "SELECT * FROM Orders o ORDER BY o.Id OFFSET 1 ROWS FETCH NEXT 1 ROWS"),
    ("TOP without parentheses", "SELECT TOP 10 * FROM Orders o"),
    ("CROSS JOIN with ON", "SELECT * FROM (Orders o CROSS JOIN Customers c ON o.A = c.B)"),
    ("BETWEEN without AND", "SELECT * FROM Orders o WHERE o.Total BETWEEN 10"),
    ("HAVING before GROUP BY",
     "SELECT o.A FROM Orders o HAVING COUNT(o.Id) > 5 GROUP BY o.A"),
    ("39 digits with a point",
     "SELECT * FROM T WHERE T.A = 1234567890.12345678901234567890123456789"),
    ("a parameter as a table", "SELECT * FROM ? WHERE T.A = 1"),
    ("a parameter as a column alias", "SELECT o.Id AS @p1 FROM Orders o"),
    ("a parameter as a column", "SELECT @p1.Id FROM Orders o"),
    ("both kinds of parameter", "SELECT * FROM T WHERE T.A = ? AND T.B = @p1"),
    ("2,101 parameters",
     "SELECT * FROM T WHERE T.A IN (" + ", ".join("?" * 2101) + ")"),
    ("a NULL bound of BETWEEN", "SELECT * FROM Orders o WHERE o.Total BETWEEN NULL AND 5"),
    ("a NULL upper bound of NOT BETWEEN",
     "SELECT * FROM Orders o WHERE o.Total NOT BETWEEN 1 AND NULL"),
    ("a FETCH of no rows",
     "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 0 ROWS ONLY"),
    ("a negative OFFSET", "SELECT * FROM Orders o ORDER BY o.Id OFFSET -1 ROWS"),
    ("a negative TOP", "SELECT TOP (-1) * FROM Orders o"),
    ("an alias in an ORDER BY item", "SELECT * FROM Orders o ORDER BY SUM(o.Total) AS r DESC"),
    ("an alias in a GROUP BY item", "SELECT o.x FROM Orders o GROUP BY o.x AS y"),
    ("TOP before DISTINCT", "SELECT TOP (5) DISTINCT (CONVERT(nvarchar(max), o.A)) FROM Orders o"),
    ("DISTINCT twice", "SELECT DISTINCT DISTINCT (CONVERT(nvarchar(max), o.A)) FROM Orders o"),
    ("a bare subquery among IN items",
     "SELECT * FROM Orders o WHERE o.Id IN (1, SELECT Id FROM A)"),
    ("a parameter as an ORDER BY item", "SELECT * FROM Orders o ORDER BY ?"),
    ("a text as an ORDER BY item", "SELECT * FROM Orders o ORDER BY 'x'"),
    ("the same ORDER BY item twice", "SELECT * FROM Orders o ORDER BY o.Id, o.Id DESC"),
    ("DISTINCT ordered by what it does not select",
     "SELECT DISTINCT o.Id FROM Orders o ORDER BY o.Total"),
    ("a set operation ordered by what it does not select",
     "((SELECT a.Id FROM A a) UNION (SELECT b.Id FROM B b)) ORDER BY Total"),
    ("a GROUP BY item without a column", "SELECT COUNT(*) AS n FROM Orders o GROUP BY GETDATE()"),
    ("a parameter as a GROUP BY item", "SELECT COUNT(*) AS n FROM Orders o GROUP BY @p1"),
    ("an aggregate in a GROUP BY item",
     "SELECT o.A FROM Orders o GROUP BY o.A, SUM(o.Total)"),
    ("a subquery in a GROUP BY item",
     "SELECT o.A FROM Orders o GROUP BY o.A, (SELECT MAX(Id) FROM B)"),
    ("a grouped expression selected with other parameters",
     "SELECT DATEFROMPARTS(o.Y, ?, 1) AS d FROM Orders o GROUP BY DATEFROMPARTS(o.Y, ?, 1)"),
    ("a grouped expression selected with other named parameters",
     "SELECT DATEFROMPARTS(o.Y, @p1, 1) FROM Orders o GROUP BY DATEFROMPARTS(o.Y, @p2, 1)"),
    ("an unnamed column of a derived table",
     "SELECT * FROM (SELECT COUNT(o.Id) FROM Orders o) d"),
    ("a column named twice in a derived table",
     "SELECT * FROM (SELECT o.Id, c.Id FROM Orders o CROSS JOIN Customers c) d"),
    ("a subquery of two columns as a value",
     "SELECT * FROM Orders o WHERE o.Total > (SELECT x.A, x.B FROM Orders x)"),
    ("an IN subquery of two columns",
     "SELECT * FROM Orders o WHERE o.Id IN (SELECT x.A, x.B FROM Orders x)"),
    ("* without FROM", "SELECT *"),
    ("COUNT(DISTINCT *)", "SELECT COUNT(DISTINCT *) FROM Orders o"),
    ("a date part as a parameter", "SELECT DATEADD(?, 7, o.Placed) FROM Orders o"),
    ("a date part as a text", "SELECT DATEADD('day', 7, o.Placed) FROM Orders o"),
    ("an unknown date part", "SELECT DATEDIFF(fortnight, o.Placed, o.Due) FROM Orders o"),
    ("a CASE without WHEN", "SELECT CASE ELSE 1 END AS x FROM T"),
    ("a CASE whose every result is NULL",
     "SELECT CASE WHEN T.A = 1 THEN NULL ELSE NULL END AS x FROM T"),
    ("a CASE nested 11 deep",
     "SELECT * FROM T WHERE " + "CASE WHEN T.A = 1 THEN " * 11 + "1" + " END" * 11 + " = 1"),
    ("a searched CASE testing a value", "SELECT CASE WHEN 1 THEN 2 END AS x FROM T"),
    ("an unknown data type", "SELECT CAST(T.A AS integer) AS x FROM T"),
    ("a length that nvarchar does not take", "SELECT CAST(T.A AS nvarchar(4001)) AS x FROM T"),
    ("MAX for a type without it", "SELECT CAST(T.A AS char(max)) AS x FROM T"),
    ("a length for a type without one", "SELECT CONVERT(int(4), T.A) AS x FROM T"),
    ("a scale past the precision", "SELECT CAST(T.A AS decimal(5, 6)) AS x FROM T"),
    ("a style that is a parameter", "SELECT CONVERT(varchar(30), T.A, ?) AS x FROM T"),
    ("COLLATE without a name", "SELECT * FROM T WHERE T.A COLLATE = 1"),
    # The analytic vocabulary.
    ("TOP WITH TIES without an ORDER BY", "SELECT TOP (3) WITH TIES o.Id FROM Orders o"),
    ("TOP WITH TIES ordered by a set operation",
     "SELECT TOP (3) WITH TIES a.Id FROM A a UNION SELECT b.Id FROM B b ORDER BY Id"),
    ("TOP PERCENT past 100", "SELECT TOP (101) PERCENT o.Id FROM Orders o"),
    ("TIES without WITH", "SELECT TOP (3) TIES o.Id FROM Orders o ORDER BY o.Id"),
    ("APPLY with ON",
     "SELECT * FROM (Customers c CROSS APPLY (SELECT TOP (1) * FROM Orders o) l ON l.Id = c.Id)"),
    ("APPLY of a derived table without alias",
     "SELECT * FROM (Customers c OUTER APPLY (SELECT TOP (1) * FROM Orders o))"),
    ("a window function in WHERE",
     "SELECT * FROM Orders o WHERE ROW_NUMBER() OVER (ORDER BY o.Id) = 1"),
    ("a window function in GROUP BY",
     "SELECT o.A FROM Orders o GROUP BY o.A, RANK() OVER (ORDER BY o.A)"),
    ("a window function in ON",
     "SELECT * FROM (A a INNER JOIN B b ON SUM(a.x) OVER () = b.y)"),
    ("a window function in an aggregate",
     "SELECT SUM(ROW_NUMBER() OVER (ORDER BY o.Id)) FROM Orders o"),
    ("a window function in a window", "SELECT SUM(o.x) OVER (PARTITION BY RANK() OVER "
     "(ORDER BY o.Id)) FROM Orders o"),
    ("OVER after a scalar function", "SELECT ABS(o.x) OVER () FROM Orders o"),
    ("DISTINCT with OVER", "SELECT COUNT(DISTINCT o.x) OVER () FROM Orders o"),
    ("ROW_NUMBER without ORDER BY", "SELECT ROW_NUMBER() OVER (PARTITION BY o.x) FROM Orders o"),
    ("RANK with a frame",
     "SELECT RANK() OVER (ORDER BY o.x ROWS UNBOUNDED PRECEDING) FROM Orders o"),
    ("a frame without ORDER BY", "SELECT SUM(o.x) OVER (ROWS UNBOUNDED PRECEDING) FROM Orders o"),
    ("RANGE with a number",
     "SELECT SUM(o.x) OVER (ORDER BY o.x RANGE 3 PRECEDING) FROM Orders o"),
    ("a frame's count as a parameter",
     "SELECT SUM(o.x) OVER (ORDER BY o.x ROWS @p1 PRECEDING) FROM Orders o"),
    ("an inverted frame",
     "SELECT SUM(o.x) OVER (ORDER BY o.x ROWS BETWEEN 1 FOLLOWING AND CURRENT ROW) FROM Orders o"),
    ("a frame ending at UNBOUNDED PRECEDING", "SELECT SUM(o.x) OVER (ORDER BY o.x ROWS BETWEEN "
     "UNBOUNDED PRECEDING AND UNBOUNDED PRECEDING) FROM Orders o"),
    ("one bound after the current row",
     "SELECT SUM(o.x) OVER (ORDER BY o.x ROWS 2 FOLLOWING) FROM Orders o"),
    ("a constant in a window", "SELECT SUM(o.x) OVER (ORDER BY 1) FROM Orders o"),
    ("a common table expression's name twice",
     "WITH a AS (SELECT * FROM A), a AS (SELECT * FROM B) SELECT * FROM a"),
    ("columns and select list differ in number",
     "WITH t (x, y) AS (SELECT a.Id FROM A a) SELECT * FROM t"),
    ("a recursive definition by UNION",
     "WITH t (Id) AS (SELECT a.Id FROM A a UNION SELECT t.Id FROM t) SELECT * FROM t"),
    ("a recursive definition in parentheses",
     "WITH t (Id) AS ((SELECT a.Id FROM A a) UNION ALL (SELECT t.Id FROM t)) SELECT * FROM t"),
    ("a definition that names a table of its own name",
     "WITH a AS (SELECT * FROM A) SELECT * FROM a"),
    ("MAXRECURSION past 32767", "SELECT * FROM T OPTION (MAXRECURSION 40000)"),
    ("MAXRECURSION as a parameter", "SELECT * FROM T OPTION (MAXRECURSION @p1)"),
    ("OPTION in a subquery",
     "SELECT * FROM (SELECT * FROM T OPTION (MAXRECURSION 5)) q"),
    ("a nested WITH", "SELECT * FROM (WITH a AS (SELECT * FROM A) SELECT * FROM a) q"),
    ("an ORDER BY in a definition without TOP",
     "WITH a AS (SELECT * FROM A ORDER BY A.Id) SELECT * FROM a"),
]


class StatementTest(unittest.TestCase):
    def test_accepts_valid_statements(self):
        for text in VALID_STATEMENTS:
            with self.subTest(text=text):
                tsql.check_statement(text)

    def test_refuses_invalid_statements(self):
        for why, text in INVALID_STATEMENTS:
            with self.subTest(why=why):
                with self.assertRaises(tsql.Refused):
                    tsql.check_statement(text)


class RuleTest(unittest.TestCase):
    def test_a_broken_rule_is_named_however_deep(self):
        # A derived table inside a derived table: the inner one's refusal must not turn into
        # "not a join" when the outer reading is given up.
        with self.assertRaisesRegex(tsql.Refused, "Msg 8156"):
            tsql.check_statement("SELECT * FROM (SELECT * FROM ((SELECT Id, Id FROM A) q "
                                 "CROSS JOIN B)) j")


    def test_grouping_by_other_values_is_told_from_other_parameters(self):
        selected = "SELECT ISNULL(o.A, 2.5) AS a FROM Orders o GROUP BY ISNULL(o.A, {})"
        self.assertTrue(tsql.differs_only_in_values(selected.format("'x'")))
        self.assertFalse(tsql.differs_only_in_values(selected.format("2.5")))
        self.assertFalse(tsql.differs_only_in_values(selected.format("o.B")))


class FragmentTest(unittest.TestCase):
    def test_fragments_are_read_in_their_place(self):
        for text, place in [
            ("o.Id = 5", "condition"),
            ("(o.A = 1 OR o.B = 2) AND o.C IS NULL", "condition"),
            ("COUNT(DISTINCT o.Id) AS n", "select item"),
            ("(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "table source"),
            ("SELECT * FROM Orders", "statement"),
            ("o.Total DESC", "order item"),
            ("o.Id ASC", "order item"),
            ("o.Total NOT BETWEEN 10 AND 20", "condition"),
            ("NOT (c.Country = 'NL')", "condition"),
            ("(Orders o CROSS JOIN Customers c)", "table source"),
        ]:
            with self.subTest(text=text):
                self.assertEqual(tsql.check_fragment(text), place)

    def test_refuses_what_fits_nowhere(self):
        for text in ["o.Id AS OrderId = 5", "(1, 2)", "o.Flag = true"]:
            with self.subTest(text=text):
                with self.assertRaises(tsql.Refused):
                    tsql.check_fragment(text)


if __name__ == "__main__":
    unittest.main()
