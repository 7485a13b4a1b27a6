' Builds a few statements over an orders database with Kestrel and prints their SQL.
' Run with: cscript //nologo orders.vbs (after regsvr32 Kestrel.dll)
Option Explicit

Dim SQL, o, c, joined, recent, totals, customerNames
Set SQL = CreateObject("Kestrel.Singletons").SQL

Set o = SQL.Table("Orders").As("o")
Set c = SQL.Table("Customers").As("c")

' Open and pending orders of Dutch customers; Where on a query adds to its conditions.
Set joined = o.Join(c, 1).On(o("CustomerId").Eq(c("Id")))
Set recent = joined.Select(o("Id"), c("Name"), o("Total")).Where(c("Country").Eq("NL"))
recent.Where o("Status").In("open", "pending")
WScript.Echo recent.ToSql

' Customers whose name starts with Sm, or who have no country on file.
WScript.Echo c.Where(c("Name").Like("Sm*").Or(c("Country").Eq(Null))).ToSql

' Customers with large orders, through a derived table joined back to the customers.
Set totals = o.Select(o("CustomerId"), o("Total")).Where(o("Total").Gt(1000)).As("big")
Set joined = c.Join(totals).On(c("Id").Eq(totals("CustomerId")))
WScript.Echo joined.Select(c("Name"), totals("Total")).ToSql

' How many customers have ordered at all.
WScript.Echo o.Select(SQL.Func("COUNT", Array(o("CustomerId")), True).As("Customers")).ToSql

' Full names, built with CONVERT and +.
Set customerNames = SQL.Concat(Array(c("First"), " ", c("Last"))).As("FullName")
WScript.Echo c.Select(customerNames).Where(c("Id").Gt(100)).ToSql

' Every order id, current and archived.
WScript.Echo SQL.Table("Orders").Select("Id").UnionAll(SQL.Table("ArchivedOrders").Select("Id")).ToSql
