"""The recogniser reads the writes the library makes and refuses what SQL Server refuses in them."""
import unittest

import tsql

VALID_WRITES = [
    "INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open')",
    "INSERT INTO Orders (CustomerId, Status) VALUES (?, ?), (?, NULL)",
    "INSERT INTO Orders (CustomerId, Status) OUTPUT INSERTED.Id VALUES (@p1, @p2)",
    "INSERT INTO Orders (Status) OUTPUT INSERTED.Id INTO @ids OUTPUT INSERTED.Placed VALUES ('x')",
    "INSERT INTO Archive (Id, Total) SELECT o.Id, o.Total FROM Orders o WHERE o.Status = 'closed'",
    "UPDATE o SET o.Status = 'closed' FROM Orders o WHERE o.Id = 5",
    "UPDATE Orders SET Orders.Status = 'closed', Orders.Total = ROUND(Orders.Total, 2) "
    "WHERE Orders.Id = 5",
    "UPDATE o SET o.Region = c.Region FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)",
    "UPDATE o SET o.Price = ? OUTPUT INSERTED.Id, DELETED.Price FROM Orders o WHERE o.Id = ?",
    "DELETE o FROM Orders o WHERE o.Placed < '2024-01-01'",
    "DELETE FROM Orders OUTPUT DELETED.Id WHERE Orders.Id = 5",
    "DELETE o OUTPUT DELETED.* FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) "
    "WHERE c.Closed = 1",
    "MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES (?, ?), (?, ?)) AS s (Sku, Price) "
    "ON p.Sku = s.Sku WHEN MATCHED THEN UPDATE SET p.Price = s.Price "
    "WHEN NOT MATCHED THEN INSERT (Sku, Price) VALUES (s.Sku, s.Price);",
    "MERGE Prices WITH (HOLDLOCK) AS p USING NewPrices s ON p.Sku = s.Sku "
    "WHEN MATCHED AND p.Price <> s.Price THEN UPDATE SET p.Price = s.Price "
    "WHEN NOT MATCHED BY SOURCE THEN DELETE OUTPUT $action, INSERTED.Sku, DELETED.Price;",
    "MERGE Prices WITH (HOLDLOCK) USING Gone s ON Prices.Sku = s.Sku WHEN MATCHED THEN DELETE "
    "OUTPUT DELETED.Sku INTO @gone;",
    "MERGE Prices WITH (HOLDLOCK) AS p USING (SELECT n.Sku, n.Price FROM NewPrices n) s "
    "ON p.Sku = s.Sku WHEN NOT MATCHED BY TARGET THEN INSERT (Sku) VALUES (s.Sku);",
]

INVALID_WRITES = [
    ("a row of another count", "INSERT INTO Orders (A, B) VALUES (1, 2), (3)"),
    ("a column named twice", "INSERT INTO Orders (A, a) VALUES (1, 2)"),
    ("a column set twice", "UPDATE Orders SET Orders.A = 1, Orders.A = 2"),
    ("a SET column of another table", "UPDATE o SET c.A = 1 FROM Orders o"),
    ("DELETED in an INSERT", "INSERT INTO Orders (A) OUTPUT DELETED.Id VALUES (1)"),
    ("INSERTED in a DELETE", "DELETE FROM Orders OUTPUT INSERTED.Id"),
    ("$action outside a MERGE", "UPDATE Orders SET Orders.A = 1 OUTPUT $action"),
    ("INSERT ... SELECT of another count", "INSERT INTO A (Id, Total) SELECT o.Id FROM Orders o"),
    ("a MERGE without its semicolon",
     "MERGE P WITH (HOLDLOCK) AS p USING S s ON p.K = s.K WHEN MATCHED THEN DELETE"),
    ("a VALUES source of another count of columns",
     "MERGE P AS p USING (VALUES (1, 2)) AS s (K) ON p.K = s.K WHEN MATCHED THEN DELETE;"),
    ("an UPDATE without SET", "UPDATE o FROM Orders o"),
    ("a field in OUTPUT", "DELETE FROM Orders OUTPUT Orders.Id"),
    ("a write after a write", "DELETE FROM A DELETE FROM B"),
]


class WriteTest(unittest.TestCase):
    def test_accepts_the_writes(self):
        for text in VALID_WRITES:
            with self.subTest(text=text):
                tsql.check_statement(text)

    def test_refuses_what_sql_server_refuses(self):
        for why, text in INVALID_WRITES:
            with self.subTest(why=why):
                with self.assertRaises(tsql.Refused):
                    tsql.check_statement(text)

    def test_more_than_1000_rows(self):
        rows = ", ".join(["(1)"] * 1001)
        with self.assertRaises(tsql.RuleBroken):
            tsql.check_statement(f"INSERT INTO T (A) VALUES {rows}")
        tsql.check_statement(f"INSERT INTO T (A) VALUES {rows[5:]}")


if __name__ == "__main__":
    unittest.main()
