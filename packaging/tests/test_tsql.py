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
    ("39 digits with a point",
     "SELECT * FROM T WHERE T.A = 1234567890.12345678901234567890123456789"),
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


class FragmentTest(unittest.TestCase):
    def test_fragments_are_read_in_their_place(self):
        for text, place in [
            ("o.Id = 5", "condition"),
            ("(o.A = 1 OR o.B = 2) AND o.C IS NULL", "condition"),
            ("COUNT(DISTINCT o.Id) AS n", "select item"),
            ("(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "table source"),
            ("SELECT * FROM Orders", "statement"),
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
