' Writes: a new order and a status change, each compiled as it is sent (a "?" or "@pN" for
' every value, the values apart) and, for reading, with its values written inline. Every line it
' prints is a statement SQL Server accepts.
Set SQL = CreateObject("Kestrel.Singletons").SQL
Set t = SQL.Table("Orders")
Set o = SQL.Table("Orders").As("o")

' The new order, its id read back through OUTPUT ... INTO a table variable.
Set newOrder = SQL.InsertInto(t).Set(t("CustomerId"), 7).Set(t("Status"), "open").OutputInto(SQL.Table("@ids"), SQL.Inserted("Id"))
WScript.Echo SQL.Compile(newOrder).Text
WScript.Echo SQL.Compile(newOrder, 2).Text

' The status change, for sp_executesql.
Set closing = SQL.Update(o).Set(o("Status"), "closed").Where(o("Id").Eq(5))
WScript.Echo SQL.Compile(closing, 1).Text
WScript.Echo SQL.Compile(closing, 2).Text
