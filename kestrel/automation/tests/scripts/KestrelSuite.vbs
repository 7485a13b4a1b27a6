' Kestrel as a VBScript client sees it: the worked examples and errors of every part of the
' library, late-bound through CreateObject. Each line builds something and states its exact SQL
' text or the error it raises. cscript exits 0 even after a script error, so the summary line
' "N passed, M failed" and the exit code are what count.
Option Explicit
On Error Resume Next

Dim passed, failed, got
passed = 0
failed = 0

Sub Pass()
    passed = passed + 1
End Sub

Sub Fail(label, message)
    failed = failed + 1
    WScript.Echo "FAILED: " & label & vbCrLf & "    " & message
End Sub

' The statement before this call stored its result in got; an error it raised is in Err.
Sub Expect(expected, label)
    If Err.Number <> 0 Then
        Fail label, "raised " & Err.Number & ": " & Err.Description
    ElseIf got <> expected Then
        Fail label, "got      [" & got & "]" & vbCrLf & "    expected [" & expected & "]"
    Else
        Pass
    End If
    Err.Clear
End Sub

Sub ExpectError(number, description, label)
    If Err.Number <> number Or Err.Description <> description Then
        Fail label, "raised " & Err.Number & ": [" & Err.Description & "]" & vbCrLf & _
                    "    expected " & number & ": [" & description & "]"
    Else
        Pass
    End If
    Err.Clear
End Sub

Sub ExpectTrue(condition, label)
    If Err.Number <> 0 Then
        Fail label, "raised " & Err.Number & ": " & Err.Description
    ElseIf Not condition Then
        Fail label, "not true"
    Else
        Pass
    End If
    Err.Clear
End Sub

Dim SQL, t, o, c, k, q, j, lj, a, b, u, v, f, cond1, cond2, cond3, on1, i, chain, x, s
Set SQL = CreateObject("Kestrel.Singletons").SQL
ExpectTrue TypeName(CreateObject("Kestrel.Singletons")) = "Singletons", "TypeName of the application object"
ExpectTrue TypeName(SQL) = "SQLStatic", "SQL is the thread's SQLStatic"
ExpectTrue SQL Is CreateObject("Kestrel.Singletons").SQL, "SQL twice on one thread is one object"

' Tables
Set t = SQL.Table("Orders")
got = Empty: got = t.ToSql: Expect "Orders", "table"
got = Empty: got = SQL.Table("Orders").As("o").ToSql: Expect "Orders o", "aliased table"
got = Empty: got = SQL.Table("Orders").As("o").As("").ToSql: Expect "Orders", "alias removed"
got = Empty: got = SQL.Table("").As("o").ToSql: Expect " o", "empty table name"
got = Empty: got = SQL.Table("dbo.[Order Details]").ToSql: Expect "dbo.[Order Details]", "name verbatim"
got = Empty: got = SQL.Stringify(SQL.Table("Orders").As("o")): Expect "Orders o", "Stringify"
Set f = t.Field("Id")
x = t.As("o") Is t: ExpectTrue x, "As returns the same table"
got = Empty: got = t.Alias & "|" & t.Name: Expect "o|Orders", "Alias and Name"
got = Empty: got = f.ToSql: Expect "o.Id", "a field taken before As renders the new alias"
t.As ""
got = Empty: got = t("Id").ToSql: Expect "Orders.Id", "t(""Id"") reaches Field"
ExpectTrue Not (t.Field("Id") Is t.Field("Id")), "two Field calls give two objects"
ExpectTrue TypeName(t) = "SqlTable", "TypeName of a table"

' Select queries
Set o = SQL.Table("Orders").As("o")
got = Empty: got = t.Where(t.Field("Id").Eq(5)).ToSql: Expect "SELECT * FROM Orders WHERE Orders.Id = 5", "Where"
got = Empty: got = o.Where(o.Field("Id").Eq(5)).ToSql: Expect "SELECT * FROM Orders o WHERE o.Id = 5", "Where, aliased"
got = Empty: got = t.Select("Id", t.Field("Name").As("n")).ToSql: Expect "SELECT Id, Orders.Name AS n FROM Orders", "Select"
got = Empty: got = t.Select("Id").Where(t.Field("Id").Gt(3)).ToSql: Expect "SELECT Id FROM Orders WHERE Orders.Id > 3", "Select then Where"
Set q = t.Where(t.Field("Id").Eq(5))
x = q.Where(t.Field("Status").Eq("open")) Is q: ExpectTrue x, "Where on a query returns the query"
got = Empty: got = q.ToSql: Expect "SELECT * FROM Orders WHERE Orders.Id = 5 AND Orders.Status = 'open'", "conditions in order"
Set q = t.Where(t.Field("Id").Eq(5))
got = Empty: got = q.Select("Id").ToSql: Expect "SELECT Id FROM SELECT * FROM Orders WHERE Orders.Id = 5", "unaliased query as a source"
q.As "q"
got = Empty: got = q.ToSql: Expect "(SELECT * FROM Orders WHERE Orders.Id = 5) q", "aliased query"
got = Empty: got = q.Select(q.Field("Id")).ToSql: Expect "SELECT q.Id FROM (SELECT * FROM Orders WHERE Orders.Id = 5) q", "field of an aliased query"
got = Empty: got = t.Select().ToSql: Expect "SELECT  FROM Orders", "Select with no field"
got = Empty: got = t.Where(Nothing).ToSql: Expect "SELECT * FROM Orders", "Where with Nothing"
got = Empty: got = t.Select("", "Id", "", "Name").ToSql: Expect "SELECT Id, , Name FROM Orders", "empty entries"
ExpectTrue TypeName(q) = "SqlQueryImpl", "TypeName of a query"
got = Empty: got = t.Where(Nothing).Name: ExpectError 5, "Name is not implemented for SqlQueryImpl", "Name of a query"
got = Empty: got = t.Where(Nothing).Field("Id").ToSql: ExpectError 5, "Error generating SQL near field name 'Id': Name is not implemented for SqlQueryImpl", "field of an unaliased query"
got = Empty: got = t.Select(Array("a", "b")).ToSql: ExpectError 13, "Type mismatch", "an array as the only field"
Set s = t.Where(Nothing)
s.As "s"
s.Where s.Field("Id").In(s)
got = Empty: got = s.ToSql: ExpectError 5, "The element contains itself: a SqlQueryImpl is part of its own SQL text, which would never end", "a query filtered by itself"

' Joins
Set o = SQL.Table("Orders").As("o")
Set c = SQL.Table("Customers").As("c")
Set k = SQL.Table("Countries").As("k")
Set on1 = o.Field("CustomerId").Eq(c.Field("Id"))
Set j = o.Join(c).On(on1)
Set lj = o.Join(c, 1).On(on1)
got = Empty: got = j.ToSql: Expect "(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "inner join"
got = Empty: got = lj.ToSql: Expect "(Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)", "left join"
got = Empty: got = lj.Where(c.Field("Country").Eq("NL")).ToSql: Expect "SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id) WHERE c.Country = 'NL'", "join filtered"
got = Empty: got = lj.Select(o.Field("Id"), c.Field("Name")).ToSql: Expect "SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)", "join projected"
got = Empty: got = j.Join(k, 1).On(c.Field("CountryId").Eq(k.Field("Id"))).ToSql: Expect "((Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) LEFT JOIN Countries k ON c.CountryId = k.Id)", "nested join"
got = Empty: got = o.Join(c.Select("Id", "Name").As("cc")).On(on1).ToSql: Expect "(Orders o INNER JOIN (SELECT Id, Name FROM Customers c) cc ON o.CustomerId = c.Id)", "join with a derived table"
got = Empty: got = o.Join(c, 2).On(on1).ToSql: Expect "(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "join type 2 is inner"
got = Empty: got = j.Field("Id").ToSql: Expect "Id", "field of an unaliased join"
got = Empty: got = "[" & j.Name & "]": Expect "[]", "Name of a join"
lj.As "x"
got = Empty: got = lj.ToSql: Expect "((SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)) x)", "aliased join"
got = Empty: got = lj.Select(lj.Field("Id")).ToSql: Expect "SELECT x.Id FROM ((SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)) x)", "field of an aliased join"
got = Empty: got = o.Join(Nothing).On(on1).ToSql: ExpectError 91, "Object variable not set", "join with a missing relation"
ExpectTrue TypeName(o.Join(c)) = "SqlJoinBuilderImpl", "TypeName of a join builder"
ExpectTrue TypeName(j) = "SqlJoin", "TypeName of a join"

' Unions
Set a = SQL.Table("Archive").Select("Id")
Set b = SQL.Table("Current").Select("Id")
got = Empty: got = a.Union(b).ToSql: Expect "((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))", "union"
got = Empty: got = a.UnionAll(b).ToSql: Expect "((SELECT Id FROM Archive) UNION ALL (SELECT Id FROM Current))", "union all"
Set u = a.Union(b).As("u")
got = Empty: got = u.ToSql: Expect "((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u", "aliased union"
got = Empty: got = u.Where(u.Field("Id").Gt(3)).ToSql: Expect "SELECT * FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u WHERE u.Id > 3", "aliased union filtered"
got = Empty: got = u.Select(u.Field("Id")).ToSql: Expect "SELECT u.Id FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u", "aliased union projected"
Set v = a.Union(b)
got = Empty: got = v.Select("Id").ToSql: Expect "SELECT Id FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))", "unaliased union as a source"
got = Empty: got = v.Select(v.Field("Id")).ToSql: ExpectError 5, "Error generating SQL near field name 'Id': A UNION relation cannot be referred to directly as part of a generated SQL statement. Use an aliased UNION instead.", "field of an unaliased union"
got = Empty: got = v.UnionAll(SQL.Table("Old").Select("Id")).ToSql: Expect "((((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))) UNION ALL (SELECT Id FROM Old))", "nested union"
got = Empty: got = SQL.Table("A").Union(SQL.Table("B")).ToSql: Expect "((A) UNION (B))", "union of tables"
got = Empty: got = u.Name: ExpectError 5, "A UNION relation cannot be referred to directly as part of a generated SQL statement. Use an aliased UNION instead.", "Name of a union"
ExpectTrue TypeName(u) = "SqlUnion", "TypeName of a union"

' Fields
Set o = SQL.Table("Orders").As("o")
got = Empty: got = o.Field("Id").As("OrderId").ToSql: Expect "o.Id AS OrderId", "aliased field"
got = Empty: got = o.Field("Id").As("OrderId").As("").ToSql: Expect "o.Id", "field alias removed"
got = Empty: got = o.Field("Id").As("OrderId").Eq(5).ToSql: Expect "o.Id AS OrderId = 5", "aliased field compared"
got = Empty: got = o.Field("Order Date").ToSql: Expect "o.Order Date", "field name verbatim"
ExpectTrue TypeName(o.Field("Id")) = "SqlFieldImpl", "TypeName of a field"

' Comparisons
Set c = SQL.Table("Customers").As("c")
got = Empty: got = o.Field("Status").Eq(5).ToSql: Expect "o.Status = 5", "Eq number"
got = Empty: got = o.Field("Status").Eq("open").ToSql: Expect "o.Status = 'open'", "Eq text"
got = Empty: got = c.Field("Name").Eq("O'Brien").ToSql: Expect "c.Name = 'O''Brien'", "quotes doubled"
got = Empty: got = o.Field("ShippedOn").Eq(Null).ToSql: Expect "o.ShippedOn IS NULL", "Eq Null"
got = Empty: got = o.Field("ShippedOn").NotEq(Null).ToSql: Expect "o.ShippedOn IS NOT NULL", "NotEq Null"
got = Empty: got = o.Field("Status").NotEq(5).ToSql: Expect "o.Status != 5", "NotEq"
got = Empty: got = o.Field("CustomerId").Eq(c.Field("Id")).ToSql: Expect "o.CustomerId = c.Id", "Eq field"
got = Empty: got = o.Field("Qty").Gte(10).ToSql: Expect "o.Qty >= 10", "Gte"
got = Empty: got = o.Field("Qty").Lte(10).ToSql: Expect "o.Qty <= 10", "Lte"
got = Empty: got = o.Field("Qty").Lt(10).ToSql: Expect "o.Qty < 10", "Lt"
got = Empty: got = o.Field("Status").Eq(Empty).ToSql: Expect "o.Status = ''", "Eq Empty"
got = Empty: got = o.Field("Qty").Lt(Null).ToSql: ExpectError 5, "Unexpected Null value in < comparison.", "Lt Null"
got = Empty: got = o.Field("Qty").Gte(Null).ToSql: ExpectError 5, "Unexpected Null value in >= comparison.", "Gte Null"
got = Empty: got = o.Field("Qty").Gt(Nothing).ToSql: ExpectError 5, "Unexpected condition argument of type 'Nothing'", "Gt Nothing"
got = Empty: got = c.Field("Name").Like("Sm*").ToSql: Expect "c.Name LIKE 'Sm%'", "Like"
got = Empty: got = c.Field("Name").Like("Smith").ToSql: Expect "c.Name LIKE 'Smith'", "Like without wildcard"
got = Empty: got = c.Field("Name").NotLike("*test*").ToSql: Expect "c.Name NOT LIKE '%test%'", "NotLike"
got = Empty: got = c.Field("Name").Like("a?b%").ToSql: Expect "c.Name LIKE 'a?b%'", "only * is translated"
got = Empty: got = c.Field("Code").Like(5).ToSql: Expect "c.Code LIKE '5'", "Like number"
got = Empty: got = c.Field("Name").Like(c.Field("Nick")).ToSql: ExpectError 5, "Unexpected condition argument of type 'SqlFieldImpl'", "Like field"
got = Empty: got = c.Field("Name").Like(Null).ToSql: ExpectError 94, "Invalid use of Null", "Like Null"
got = Empty: got = c.Field("Name").Like(Array(1)).ToSql: ExpectError 13, "Type mismatch", "Like array"
got = Empty: got = o.Field("Status").In(1, 2, 3).ToSql: Expect "o.Status IN (1, 2, 3)", "In"
got = Empty: got = o.Field("Code").NotIn("a", "b").ToSql: Expect "o.Code NOT IN ('a', 'b')", "NotIn"
got = Empty: got = o.Field("CustomerId").In(c.Field("Id"), 7).ToSql: Expect "o.CustomerId IN (c.Id, 7)", "In with a field"
got = Empty: got = o.Field("Status").In(1, Null).ToSql: Expect "o.Status IN (1, NULL)", "In with Null"
got = Empty: got = o.Field("Status").In().ToSql: Expect "1 = 0", "In with nothing"
got = Empty: got = o.Field("Status").NotIn().ToSql: Expect "1 = 1", "NotIn with nothing"
got = Empty: got = o.Field("Status").In(7).ToSql: Expect "o.Status IN (7)", "In with one"
got = Empty: got = o.Field("CustomerId").In(c.Select("Id")).ToSql: Expect "o.CustomerId IN SELECT Id FROM Customers c", "In a query"
got = Empty: got = o.Field("Status").In(Array(1, 2)).ToSql: ExpectError 13, "Type mismatch", "In one array"
got = Empty: got = o.Field("Status").Eq(SQL).ToSql: ExpectError 5, "Unexpected condition argument of type 'SQLStatic'", "Eq a non-element"

' Function calls and concatenation
got = Empty: got = SQL.Func("COUNT", Array(o.Field("Id")), True).ToSql: Expect "COUNT(DISTINCT o.Id)", "Func distinct"
got = Empty: got = SQL.Func("COUNT", Array(o.Field("Id")), True).As("n").ToSql: Expect "COUNT(DISTINCT o.Id) AS n", "Func aliased"
got = Empty: got = SQL.Func("COUNT", Array(o.Field("Id")), True).As("n").Eq(3).ToSql: Expect "COUNT(DISTINCT o.Id) AS n = 3", "aliased Func compared"
got = Empty: got = SQL.Func("ISNULL", Array(o.Field("Qty"), 0)).ToSql: Expect "ISNULL(o.Qty, 0)", "Func two arguments"
got = Empty: got = SQL.Func("GETDATE", Array()).ToSql: Expect "GETDATE()", "Func no arguments"
got = Empty: got = SQL.Func("UPPER", c.Field("Name")).ToSql: Expect "UPPER(c.Name)", "Func one element"
got = Empty: got = SQL.Func("COUNT", "*").ToSql: Expect "COUNT('*')", "Func text"
got = Empty: got = SQL.Func("", Array(1, 2)).ToSql: Expect "(1, 2)", "Func without a name"
got = Empty: got = SQL.Func("LEN", Array(c.Field("Name"))).Gt(3).ToSql: Expect "LEN(c.Name) > 3", "Func compared"
got = Empty: got = SQL.Concat(Array(c.Field("First"), " ", c.Field("Last"))).ToSql: Expect "(CONVERT(nvarchar(max), c.First)+CONVERT(nvarchar(max), ' ')+CONVERT(nvarchar(max), c.Last))", "Concat"
got = Empty: got = SQL.Concat(Array(c.Field("First"), c.Field("Last"))).As("FullName").ToSql: Expect "(CONVERT(nvarchar(max), c.First)+CONVERT(nvarchar(max), c.Last)) AS FullName", "Concat aliased"
got = Empty: got = SQL.Concat(Array(c.Field("First")), True).ToSql: Expect "DISTINCT (CONVERT(nvarchar(max), c.First))", "Concat distinct"
got = Empty: got = SQL.Concat(Array()).ToSql: Expect "()", "Concat nothing"
got = Empty: got = SQL.Concat(c.Field("First")).ToSql: Expect "(CONVERT(nvarchar(max), c.First))", "Concat one element"
got = Empty: got = SQL.Func("F", Array(SQL)).ToSql: ExpectError 5, "v must be a value, not an object (got a 'SQLStatic')", "Func argument not an element"
Err.Clear: got = SQL.Func("F", Array(Nothing)).ToSql: x = Err.Source: Err.Clear
ExpectTrue x = "SqlLiteral", "the literal's check names its source"
Err.Clear: got = o.Field("Qty").Lt(Null): x = Err.Source: Err.Clear
ExpectTrue x = "Kestrel", "other errors name Kestrel as their source"
ExpectTrue TypeName(SQL.Func("F", 1)) = "SqlNamedFunction", "TypeName of a function"

' Conditions and grouping
Set t = SQL.Table("Orders")
Set cond1 = t.Field("Status").Eq("open")
Set cond2 = t.Field("Total").Gt(100)
Set cond3 = t.Field("Region").Eq(Null)
got = Empty: got = cond1.And(cond2).ToSql: Expect "Orders.Status = 'open' AND Orders.Total > 100", "And"
got = Empty: got = cond1.Or(cond2).ToSql: Expect "(Orders.Status = 'open' OR Orders.Total > 100)", "Or"
got = Empty: got = cond1.And(cond2).Or(cond3).ToSql: Expect "(Orders.Status = 'open' AND Orders.Total > 100 OR Orders.Region IS NULL)", "And then Or"
got = Empty: got = cond1.Or(cond2).And(cond3).ToSql: Expect "(Orders.Status = 'open' OR Orders.Total > 100) AND Orders.Region IS NULL", "Or then And"
got = Empty: got = cond1.Or(cond2).Or(cond3).ToSql: Expect "((Orders.Status = 'open' OR Orders.Total > 100) OR Orders.Region IS NULL)", "Or twice"
got = Empty: got = cond1.And(cond2.Or(cond3)).ToSql: Expect "Orders.Status = 'open' AND (Orders.Total > 100 OR Orders.Region IS NULL)", "And of an Or"
got = Empty: got = cond1.And(cond1).ToSql: Expect "Orders.Status = 'open' AND Orders.Status = 'open'", "And with itself"
got = Empty: got = cond1.And(Nothing).ToSql: ExpectError 91, "Object variable not set", "And Nothing renders with an error"
got = Empty: got = cond1.And(t).ToSql: ExpectError 13, "Type mismatch", "And with a relation"
ExpectTrue TypeName(cond1) = "SqlBinaryCondition", "TypeName of a condition"
ExpectTrue TypeName(cond1.Or(cond2)) = "Grouping", "TypeName of a grouping"

' Literals
got = Empty: got = t.Field("F").Eq(-7).ToSql: Expect "Orders.F = -7", "negative number"
got = Empty: got = t.Field("F").Eq(True).ToSql: Expect "Orders.F = true", "true"
got = Empty: got = t.Field("F").Eq(False).ToSql: Expect "Orders.F = false", "false"
got = Empty: got = t.Field("F").Eq("'").ToSql: Expect "Orders.F = ''''", "a single quote"
got = Empty: got = t.Field("F").Eq("").ToSql: Expect "Orders.F = ''", "empty text"
got = Empty: got = t.Field("F").Eq(DateSerial(2016, 11, 2) + TimeSerial(22, 56, 8)).ToSql: Expect "Orders.F = '2016-02-11 22:56'", "date and time"
got = Empty: got = t.Field("F").Eq(DateSerial(2017, 1, 5)).ToSql: Expect "Orders.F = '2017-05-01 00:00'", "date at midnight"
got = Empty: got = SQL.Func("F", Array(1, "O'Brien", Null, True)).ToSql: Expect "F(1, 'O''Brien', NULL, true)", "element list"

' Omitted optional arguments and arguments passed by reference
Dim joinType, distinctFlag, args
joinType = 1: distinctFlag = True: args = Array(o.Field("Id"))
got = Empty: got = o.Join(c, joinType).On(on1).ToSql: Expect "(Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)", "join type in a variable"
got = Empty: got = SQL.Func("COUNT", args, distinctFlag).ToSql: Expect "COUNT(DISTINCT o.Id)", "arguments in variables"
got = Empty: got = SQL.Func("COUNT", args).ToSql: Expect "COUNT(o.Id)", "Distinct omitted"

' Errors a script client sees for a wrong call
got = Empty: got = t.Field().ToSql: x = Err.Number: Err.Clear: ExpectTrue x = 449, "Field without a name: argument not optional"
got = Empty: got = t.Field("a", "b").ToSql: x = Err.Number: Err.Clear: ExpectTrue x = 450, "Field with two names: wrong number of arguments"
got = Empty: got = o.Join(c, 3000000000).On(on1).ToSql: ExpectError 6, "Overflow", "join type beyond 32 bits"
got = Empty: got = SQL.Table(Null).ToSql: ExpectError 94, "Invalid use of Null", "Null as a name"
got = Empty: got = t.NoSuchMember: x = Err.Number: Err.Clear: ExpectTrue x = 438, "unknown member"

' The query vocabulary of the extension: late-bound by name on the existing objects
Dim oo, cc, pick
Set oo = SQL.Table("Orders").As("o")
Set cc = SQL.Table("Customers").As("c")
got = Empty: got = oo.OrderBy(oo("Total").Desc, oo("Id")).ToSql: Expect "SELECT * FROM Orders o ORDER BY o.Total DESC, o.Id", "OrderBy"
got = Empty: got = oo("Id").Asc.ToSql: Expect "o.Id ASC", "Asc"
got = Empty: got = oo("Total").Desc.ToSql: Expect "o.Total DESC", "Desc"
got = Empty: got = oo.Select(oo("CustomerId")).GroupBy(oo("CustomerId")).Having(SQL.Func("COUNT", oo("Id")).Gt(5)).ToSql: Expect "SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING COUNT(o.Id) > 5", "GroupBy Having"
got = Empty: got = oo.Select(oo("CustomerId")).Distinct.ToSql: Expect "SELECT DISTINCT o.CustomerId FROM Orders o", "Distinct"
got = Empty: got = oo.Select(oo("Id")).Top(10).OrderBy(oo("Total").Desc).ToSql: Expect "SELECT TOP (10) o.Id FROM Orders o ORDER BY o.Total DESC", "Top"
got = Empty: got = oo.OrderBy(oo("Id")).Offset(20, 10).ToSql: Expect "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY", "Offset"
got = Empty: got = oo.OrderBy(oo("Id")).Offset(20).ToSql: Expect "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS", "Offset without Fetch"
got = Empty: got = cc.Where(SQL.Exists(oo.Where(oo("CustomerId").Eq(cc("Id"))))).ToSql: Expect "SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerId = c.Id)", "Exists"
got = Empty: got = SQL.Not(cc("Country").Eq("NL")).ToSql: Expect "NOT (c.Country = 'NL')", "Not"
got = Empty: got = oo("Total").Between(10, 20).ToSql: Expect "o.Total BETWEEN 10 AND 20", "Between"
got = Empty: got = oo("Total").NotBetween(10, 20).ToSql: Expect "o.Total NOT BETWEEN 10 AND 20", "NotBetween"
got = Empty: got = oo.RightJoin(cc).On(oo("CustomerId").Eq(cc("Id"))).ToSql: Expect "(Orders o RIGHT JOIN Customers c ON o.CustomerId = c.Id)", "RightJoin"
got = Empty: got = oo.FullJoin(cc).On(oo("CustomerId").Eq(cc("Id"))).ToSql: Expect "(Orders o FULL JOIN Customers c ON o.CustomerId = c.Id)", "FullJoin"
got = Empty: got = oo.CrossJoin(cc).ToSql: Expect "(Orders o CROSS JOIN Customers c)", "CrossJoin"
got = Empty: got = a.Intersect(b).ToSql: Expect "((SELECT Id FROM Archive) INTERSECT (SELECT Id FROM Current))", "Intersect"
got = Empty: got = a.Except(b).ToSql: Expect "((SELECT Id FROM Archive) EXCEPT (SELECT Id FROM Current))", "Except"
pick = Array(1, 2, 3)
got = Empty: got = oo("Id").InArray(pick).ToSql: Expect "o.Id IN (1, 2, 3)", "InArray"
got = Empty: got = oo("Id").NotInArray(pick).ToSql: Expect "o.Id NOT IN (1, 2, 3)", "NotInArray"
got = Empty: got = oo("Id").InArray(Array()).ToSql: Expect "1 = 0", "InArray(empty Array)"
got = Empty: got = oo("Id").NotInArray(Array()).ToSql: Expect "1 = 1", "NotInArray(empty Array)"
got = Empty: got = oo("Id").In(pick).ToSql: ExpectError 13, "Type mismatch", "In(Array) stays one item"
got = Empty: got = oo("Id").InArray(7).ToSql: ExpectError 5, "InArray takes a one-dimensional array of values and elements", "InArray of a value"
Dim grid(1, 1)
got = Empty: got = oo("Id").NotInArray(grid).ToSql: ExpectError 5, "NotInArray takes a one-dimensional array of values and elements", "NotInArray of a two-dimensional array"
Set q = SQL.Table("Orders").As("o").Select(oo("Id"))
ExpectTrue q.OrderBy(oo("Id")) Is q, "OrderBy on a query changes it in place and returns it"
ExpectTrue Not (oo.OrderBy(oo("Id")) Is oo), "OrderBy on a table makes a new query"
got = Empty: got = oo.Offset(1, 1).ToSql: ExpectError 5, "Offset needs an ORDER BY: call OrderBy first", "Offset without ORDER BY"
got = Empty: got = oo.Having(oo("Id").Gt(1)).ToSql: ExpectError 5, "Having needs a GROUP BY: call GroupBy first", "Having without GROUP BY"
got = Empty: got = oo.OrderBy(oo("Id")).As("d").Select("*").ToSql: ExpectError 5, "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: SQL Server refuses it", "ORDER BY in a derived table"
got = Empty: got = oo.Top("x").ToSql: ExpectError 5, "Top takes a whole number of rows from 0 to 2147483647", "Top text"
got = Empty: got = SQL.Not(Nothing).ToSql: ExpectError 91, "Object variable not set", "Not Nothing"
got = Empty: got = SQL.Not(oo).ToSql: ExpectError 13, "Type mismatch", "Not of a relation"
got = Empty: got = TypeName(SQL.Not(cc("Country").Eq("NL"))): Expect "Grouping", "TypeName of NOT"

' Safe statements: a statement with its values apart, Unicode literals, bracketed names
' A statement's values as "Type value" items in order; a date as its type alone (its text
' depends on the locale).
Function ValuesOf(statement)
    Dim item, text, n
    n = 0
    For Each item In statement.Values
        If n > 0 Then text = text & "|"
        n = n + 1
        If VarType(item) = vbDate Then
            text = text & "Date"
        Else
            text = text & TypeName(item) & " " & item
        End If
    Next
    ValuesOf = text
End Function
Dim st, open1
Set st = SQL.Compile(oo.Where(oo("Status").Eq("open").And(oo("Total").Gt(100))))
got = Empty: got = st.Text: Expect "SELECT * FROM Orders o WHERE o.Status = ? AND o.Total > ?", "Compile: the worked example"
got = Empty: got = ValuesOf(st): Expect "String open|Integer 100", "Compile: its values in order, each with its type"
got = Empty: got = st.Count & " " & LBound(st.Values) & " " & UBound(st.Values): Expect "2 0 1", "Compile: Count and the bounds of Values"
got = Empty: got = TypeName(st): Expect "SqlStatement", "TypeName of a compiled statement"
Set st = SQL.Compile(oo.Where(oo("Status").Eq("open").And(oo("Total").Gt(100))), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT * FROM Orders o WHERE o.Status = @p1 AND o.Total > @p2 / String open|Integer 100", "Compile with style 1"
got = Empty: got = SQL.Compile(oo("A").Eq(1), "1").Text: Expect "o.A = @p1", "a style given as text"
Set st = SQL.Compile(oo("A").In(100000, 2.5, CCur(1.5), True, CByte(7), DateSerial(2024, 4, 1), Empty, "x'y"))
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "o.A IN (?, ?, ?, ?, ?, ?, ?, ?) / Long 100000|Double 2.5|Currency 1.5|Boolean True|Byte 7|Date|String |String x'y", "every kind of value as a parameter of its own type"
got = Empty: got = SQL.Compile(oo("ShippedOn").Eq(Null).And(oo("PaidOn").NotEq(Null)).And(oo("Status").In(1, Null))).Text: Expect "o.ShippedOn IS NULL AND o.PaidOn IS NOT NULL AND o.Status IN (?, NULL)", "Null stays in the text"
got = Empty: got = SQL.Compile(oo("Id").In()).Text & " / " & SQL.Compile(oo("Id").NotIn()).Count: Expect "1 = 0 / 0", "empty IN lists stay"
Set st = SQL.Compile(cc("Name").Like("Sm*").And(cc("Code").NotLike(5)))
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "c.Name LIKE ? AND c.Code NOT LIKE ? / String Sm%|String 5", "LIKE patterns after their translation"
Set open1 = oo("Status").Eq("open")
got = Empty: got = SQL.Compile(open1.And(open1)).Count: Expect 2, "a condition used twice gives a ? and a value each time"
got = Empty: got = SQL.Compile(open1.And(open1), 1).Text & " / " & SQL.Compile(open1.And(open1), 1).Count: Expect "o.Status = @p1 AND o.Status = @p1 / 1", "numbered, one parameter"
Set st = SQL.Compile(oo.Select(SQL.Func("ISNULL", Array(oo("Qty"), 0)).As("q"), "Id").OrderBy(oo("Id")).Offset(20, 10))
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT ISNULL(o.Qty, ?) AS q, Id FROM Orders o ORDER BY o.Id OFFSET ? ROWS FETCH NEXT ? ROWS ONLY / Integer 0|Long 20|Long 10", "function arguments and the vocabulary's values"
got = Empty: got = oo.Where(oo("Status").Eq("open")).ToSql: Expect "SELECT * FROM Orders o WHERE o.Status = 'open'", "ToSql is as it was"
got = Empty: got = cc("Name").Eq(SQL.Unicode("O'Brien")).ToSql: Expect "c.Name = N'O''Brien'", "Unicode"
got = Empty: got = cc("Name").NotLike(SQL.Unicode("*x*")).ToSql & " / " & cc("City").In(SQL.Unicode("A"), "B").ToSql: Expect "c.Name NOT LIKE N'%x%' / c.City IN (N'A', 'B')", "Unicode as a pattern and an IN item"
Set st = SQL.Compile(cc("Name").Eq(SQL.Unicode("O'Brien")))
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "c.Name = ? / String O'Brien", "a Unicode literal compiled is a text parameter"
got = Empty: got = TypeName(SQL.Unicode("x")): Expect "SqlLiteral", "TypeName of a Unicode literal"
got = Empty: got = SQL.QuoteName("Order Details") & " " & SQL.QuoteName("a]b") & " " & SQL.QuoteName(""): Expect "[Order Details] [a]]b] []", "QuoteName"
got = Empty: got = SQL.Table(SQL.QuoteName("Order Details")).As("od").Select("*").ToSql: Expect "SELECT * FROM [Order Details] od", "a table of a quoted name"
got = Empty: got = Len(SQL.QuoteName(Space(128))): Expect 130, "QuoteName of 128 characters"
got = Empty: got = SQL.QuoteName(Space(129)): ExpectError 5, "QuoteName: a name has at most 128 characters (got 129)", "QuoteName of 129 characters"
got = Empty: got = SQL.Compile(oo, 3).Text: ExpectError 5, "Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the values written inline (got 3)", "Compile with style 3"
got = Empty: got = SQL.Compile(Nothing).Text: ExpectError 91, "Object variable not set", "Compile of Nothing"
got = Empty: got = SQL.Compile(oo.Join(cc)).Text: ExpectError 13, "Type mismatch", "Compile of a pending join"
got = Empty: got = SQL.Compile(oo("A").Eq(Array(1))).Text: ExpectError 13, "Type mismatch", "Compile of an array value"
got = Empty: got = cc("Name").Like(cc("Nick")).ToSql: ExpectError 5, "Unexpected condition argument of type 'SqlFieldImpl'", "Like of another element still refused"

' The rows of the vocabulary's soundness: counts, bounds, places, compiled statements
' (VBScript has no CDec: a Decimal count is shown from C++.)
got = Empty: got = oo.Top(CCur(7)).ToSql: Expect "SELECT TOP (7) * FROM Orders o", "Top of a whole Currency"
got = Empty: got = oo.OrderBy(oo("Id")).Offset(CCur(20), CCur(5)).ToSql: Expect "SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 5 ROWS ONLY", "Offset and Fetch of Currency counts"
got = Empty: got = oo.Top(CCur(7.5)).ToSql: ExpectError 5, "Top takes a whole number of rows from 0 to 2147483647", "Top of a Currency fraction"
got = Empty: got = oo.OrderBy(oo("Id")).Offset(20, 0).ToSql: ExpectError 5, "Fetch takes a whole number of rows from 1 to 2147483647", "a fetch of no rows"
got = Empty: got = oo("Total").Between(Null, 5).ToSql: ExpectError 5, "Unexpected Null value in BETWEEN comparison.", "Between Null"
got = Empty: got = oo("Total").Between(Nothing, 5).ToSql: ExpectError 5, "Unexpected condition argument of type 'Nothing'", "Between Nothing, as a comparison"

' Every word written for its place: a and b are SELECT Id FROM A and B
Dim qa, qb, rev, cd, yr, big, manyIds
Set qa = SQL.Table("A").Select("Id")
Set qb = SQL.Table("B").Select("Id")
Set rev = SQL.Func("SUM", oo("Total")).As("Revenue")
Set cd = SQL.Concat(Array(oo("a")), True)
got = Empty: got = qa.Union(qb).Distinct.ToSql: ExpectError 5, "A Union, Intersect or Except used as a source needs an alias (As): SQL Server refuses a derived table without one", "a union as a source needs an alias"
got = Empty: got = oo.CrossJoin(qa.Union(qb)).ToSql: ExpectError 5, "A Union, Intersect or Except used as a source needs an alias (As): SQL Server refuses a derived table without one", "a union joined needs an alias"
got = Empty: got = qa.Union(qb).As("u").Top(5).ToSql: Expect "SELECT TOP (5) * FROM ((SELECT Id FROM A) UNION (SELECT Id FROM B)) u", "an aliased union as a source"
got = Empty: got = SQL.Exists(qa.Union(qb)).ToSql: Expect "EXISTS (((SELECT Id FROM A) UNION (SELECT Id FROM B)))", "Exists of a union"
got = Empty: got = oo.Select(rev).OrderBy(rev.Desc).ToSql: Expect "SELECT SUM(o.Total) AS Revenue FROM Orders o ORDER BY SUM(o.Total) DESC", "OrderBy an aliased function: its expression"
got = Empty: got = oo.Select(oo("CustomerId")).GroupBy(oo("CustomerId").As("y")).Having(rev.Gt(5)).ToSql: Expect "SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING SUM(o.Total) > 5", "GroupBy and Having without aliases"
got = Empty: got = oo("x").As("y").Between(1, 2).ToSql & " | " & oo("x").As("y").InArray(Array(1, 2)).ToSql: Expect "o.x BETWEEN 1 AND 2 | o.x IN (1, 2)", "Between and InArray of an aliased field"
got = Empty: got = oo.Select(cd).Top(5).ToSql: Expect "SELECT DISTINCT TOP (5) (CONVERT(nvarchar(max), o.a)) FROM Orders o", "DISTINCT once, before TOP"
got = Empty: got = oo.Select(cd).Distinct.ToSql: Expect "SELECT DISTINCT (CONVERT(nvarchar(max), o.a)) FROM Orders o", "DISTINCT once"
got = Empty: got = oo.OrderBy(cd).ToSql: ExpectError 5, "Concat with Distinct makes its query DISTINCT: it may stand only first in a select list (elsewhere use Concat without Distinct, and Distinct on the query)", "a distinct concatenation ordered by"
got = Empty: got = oo("Id").InArray(Array(1, qa)).ToSql & " | " & oo("Id").InArray(Array(qa)).ToSql: Expect "o.Id IN (1, (SELECT Id FROM A)) | o.Id IN (SELECT Id FROM A)", "a subquery in an IN list"
got = Empty: got = oo.Top(5).Select(oo("Id")).ToSql: Expect "SELECT o.Id FROM SELECT TOP (5) * FROM Orders o", "Select keeps its text in ToSql"
got = Empty: got = SQL.Compile(oo.Top(5).Select(oo("Id"))).Text: ExpectError 5, "A query used as a source needs an alias (As): SQL Server refuses a derived table without one", "compiled, a query as a source needs an alias"
got = Empty: got = SQL.Compile(oo.Top(5).As("t").Select(oo("Id")), 2).Text: Expect "SELECT o.Id FROM (SELECT TOP (5) * FROM Orders o) t", "an aliased query as a source, inline"
got = Empty: got = SQL.Table("A").Select("Id").As("x").Except(qb).ToSql: Expect "((SELECT Id FROM A) EXCEPT (SELECT Id FROM B))", "a set operand takes no alias"
got = Empty: got = SQL.Compile(oo("Id").In(qb), 2).Text & " | " & oo("Id").In(qb).ToSql: Expect "o.Id IN (SELECT Id FROM B) | o.Id IN SELECT Id FROM B", "compiled, a subquery in parentheses"
got = Empty: got = SQL.Compile(oo.Where(oo("x").As("y").Eq(1)), 2).Text: Expect "SELECT * FROM Orders o WHERE o.x = 1", "compiled, no alias in a comparison"
got = Empty: got = SQL.Compile(SQL.Table("A").Union(SQL.Table("B")), 2).Text: Expect "((SELECT * FROM A) UNION (SELECT * FROM B))", "compiled, a table operand is its rows"
Set yr = SQL.Func("DATEFROMPARTS", Array(oo("Y"), 1, 2024))
Set st = SQL.Compile(oo.Select(yr.As("d")).GroupBy(yr), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT DATEFROMPARTS(o.Y, @p1, @p2) AS d FROM Orders o GROUP BY DATEFROMPARTS(o.Y, @p1, @p2) / Integer 1|Integer 2024", "a value met again is one parameter"
Set st = SQL.Compile(oo.Select(yr.As("d")).GroupBy(yr))
got = Empty: got = st.Text & " / " & st.Count: Expect "SELECT DATEFROMPARTS(o.Y, 1, 2024) AS d FROM Orders o GROUP BY DATEFROMPARTS(o.Y, 1, 2024) / 0", "positional, a value within a GROUP BY item inline"
Set st = SQL.Compile(oo.Where(oo("Status").Eq("open")), 2)
got = Empty: got = st.Text & " / " & st.Count: Expect "SELECT * FROM Orders o WHERE o.Status = N'open' / 0", "Compile with style 2: values inline"
' Two lists of 1,051 values: InArray alone takes at most 2,100
ReDim big(1050)
For i = 0 To 1050
    big(i) = i
Next
Set manyIds = oo("Id").InArray(big).Or(oo("Id").InArray(big))
got = Empty: got = SQL.Compile(manyIds).Text: ExpectError 5, "SQL Server takes at most 2100 parameters in one request, and a command with ""?"" sent by the provider (sp_prepexec, which takes three of them) carries at most 2097: this statement needs more. Split it (an insert's rows with SQL.Batches), or compile it with style 2 (values written inline) for trusted values", "more than a request carries"
got = Empty: got = SQL.Compile(manyIds, 2).Count: Expect 0, "as many values inline"

' Queries and words as values (SqlFieldQueryValues, SQLStaticQueryValues)
Dim xo, avgTotal, custIds, placed
Set xo = SQL.Table("Orders").As("x")
Set avgTotal = xo.Select(SQL.Func("AVG", xo("Total")))
Set custIds = SQL.Table("Customers").As("c").Select(SQL.Table("Customers").As("c")("Id"))
placed = DateSerial(2024, 6, 3)
got = Empty: got = SQL.Func("COUNT", SQL.Star).ToSql: Expect "COUNT(*)", "COUNT(*)"
got = Empty: got = TypeName(SQL.Star): Expect "SqlKeyword", "SQL.Star is a keyword"
got = Empty: got = SQL.Func("COUNT", Array(SQL.Star, 1)).ToSql: ExpectError 5, "SQL.Star stands only as the one argument of a function call: write COUNT(*) as SQL.Func(""COUNT"", SQL.Star)", "Star among other arguments"
got = Empty: got = oo("Id").Eq(SQL.Star).ToSql: ExpectError 5, "SQL.Star stands only as the one argument of a function call: write COUNT(*) as SQL.Func(""COUNT"", SQL.Star)", "Star compared"
got = Empty: got = SQL.Func("DATEADD", Array(SQL.DatePart("day"), 7, oo("Placed"))).ToSql: Expect "DATEADD(day, 7, o.Placed)", "DATEADD with a date part"
Set st = SQL.Compile(SQL.Func("DATEADD", Array(SQL.DatePart("day"), 7, oo("Placed"))), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "DATEADD(day, @p1, o.Placed) / Integer 7", "compiled, the date part stays and the 7 is a parameter"
got = Empty: got = SQL.DatePart("fortnight").ToSql: ExpectError 5, "DatePart takes one of SQL Server's date parts (year, quarter, month, dayofyear, day, week, weekday, hour, minute, second, millisecond, microsecond, nanosecond, tzoffset, iso_week or an abbreviation of one), not 'fortnight'", "an unknown date part"
got = Empty: got = oo("Total").Gt(SQL.Subquery(avgTotal)).ToSql: Expect "o.Total > (SELECT AVG(x.Total) FROM Orders x)", "a subquery compared"
got = Empty: got = oo.Select(oo("Id"), SQL.Subquery(avgTotal).As("Avg")).ToSql: Expect "SELECT o.Id, (SELECT AVG(x.Total) FROM Orders x) AS Avg FROM Orders o", "a subquery with As in a select list"
got = Empty: got = TypeName(SQL.Subquery(avgTotal)): Expect "SqlNamedFunction", "a subquery is a function-call element"
got = Empty: got = SQL.Subquery(xo.Select(xo("Id"), xo("Total"))).ToSql: ExpectError 5, "Subquery takes a query of one select item: SQL Server refuses a subquery of more than one column as a value", "a subquery of two items"
got = Empty: got = SQL.Subquery(Nothing).ToSql: ExpectError 91, "Object variable not set", "a subquery of Nothing"
got = Empty: got = oo("CustomerId").InQuery(custIds).ToSql: Expect "o.CustomerId IN (SELECT c.Id FROM Customers c)", "InQuery"
got = Empty: got = oo("CustomerId").NotInQuery(custIds).ToSql: Expect "o.CustomerId NOT IN (SELECT c.Id FROM Customers c)", "NotInQuery"
got = Empty: got = oo("CustomerId").InQuery(SQL.Table("Customers")).ToSql: ExpectError 5, "InQuery takes a query of one select item (Select one column): a table, join or set operation is no value; select the column from it", "InQuery of a table"
got = Empty: got = SQL.Func("SCOPE_IDENTITY", Array()).ToSql: Expect "SCOPE_IDENTITY()", "an empty argument list"
got = Empty: got = SQL.Select(SQL.Func("SCOPE_IDENTITY", Array()).As("Id")).ToSql: Expect "SELECT SCOPE_IDENTITY() AS Id", "a SELECT without FROM"
got = Empty: got = SQL.Select().ToSql: ExpectError 5, "A select list needs at least one field: Select was given none that writes any", "a SELECT without FROM of nothing"
got = Empty: got = SQL.Raw("DATEDIFF(day, ?, ?)", Array(oo("Placed"), placed)).ToSql: Expect "DATEDIFF(day, o.Placed, '2024-03-06 00:00')", "Raw with a field and a date"
Set st = SQL.Compile(SQL.Raw("DATEDIFF(day, ?, ?)", Array(oo("Placed"), placed)).Gt(30), 1)
got = Empty: got = st.Text & " / " & st.Count: Expect "DATEDIFF(day, o.Placed, @p1) > @p2 / 2", "compiled, Raw's value is a parameter, its element in place"
got = Empty: got = SQL.Raw("SYSDATETIME()").ToSql & " | " & SQL.Raw("'?" & "?'").ToSql: Expect "SYSDATETIME() | '?'", "Raw without values, ?? a question mark"
got = Empty: got = SQL.Raw("? + ?", Array(1)).ToSql: ExpectError 5, "Raw's text has 2 markers (?) for 1 values: give one value for each ?, and write ?? for a question mark", "Raw with fewer values than markers"
' The expressions: arithmetic, CASE, CAST, CONVERT, COLLATE (Case and Else are keywords of
' VBScript, taken as names after a dot)
Dim amount, size, deepCase
Set amount = oo("Qty").Times(oo("Price"))
got = Empty: got = amount.ToSql: Expect "(o.Qty * o.Price)", "Times"
got = Empty: got = oo("A").Plus(1).Minus(oo("B")).DividedBy(2.5).Modulo(7).ToSql: Expect "((((o.A + 1) - o.B) / 2.5) % 7)", "Plus, Minus, DividedBy, Modulo"
got = Empty: got = amount.As("Amount").ToSql & " | " & amount.As("Amount").Gt(100).ToSql: Expect "(o.Qty * o.Price) AS Amount | (o.Qty * o.Price) > 100", "an expression aliased, and compared"
got = Empty: got = oo.Select(amount.As("Amount")).OrderBy(amount.Desc).ToSql: Expect "SELECT (o.Qty * o.Price) AS Amount FROM Orders o ORDER BY (o.Qty * o.Price) DESC", "an expression selected and ordered by"
Set size = SQL.Case.When(oo("Total").Gt(1000), "big").When(oo("Total").Gt(100), "mid").Else("small")
got = Empty: got = size.ToSql: Expect "CASE WHEN o.Total > 1000 THEN 'big' WHEN o.Total > 100 THEN 'mid' ELSE 'small' END", "a searched CASE"
got = Empty: got = SQL.Case(oo("Status")).When("o", "Open").When("c", "Closed").ToSql: Expect "CASE o.Status WHEN 'o' THEN 'Open' WHEN 'c' THEN 'Closed' END", "a simple CASE"
got = Empty: got = TypeName(size) & " " & TypeName(amount): Expect "SqlCase SqlNamedFunction", "TypeName of a CASE and of an expression"
got = Empty: got = SQL.Cast(oo("Total"), "decimal(10, 2)").ToSql: Expect "CAST(o.Total AS decimal(10, 2))", "Cast"
got = Empty: got = SQL.Convert("nvarchar(30)", oo("Placed"), 126).ToSql & " | " & SQL.Convert("int", "7").ToSql: Expect "CONVERT(nvarchar(30), o.Placed, 126) | CONVERT(int, '7')", "Convert with and without a style"
got = Empty: got = oo("Name").Collate("Latin1_General_CI_AI").ToSql: Expect "o.Name COLLATE Latin1_General_CI_AI", "Collate"
Set st = SQL.Compile(oo.Select(size.As("Size"), SQL.Convert("nvarchar(30)", oo("Placed"), 126).As("P")).Where(amount.Gt(50)), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT CASE WHEN o.Total > @p1 THEN @p2 WHEN o.Total > @p3 THEN @p4 ELSE @p5 END AS Size, CONVERT(nvarchar(30), o.Placed, 126) AS P FROM Orders o WHERE (o.Qty * o.Price) > @p6 / Integer 1000|String big|Integer 100|String mid|String small|Integer 50", "compiled, the values are parameters and the style is not"
got = Empty: got = oo("A").Plus(Null).ToSql: ExpectError 94, "Invalid use of Null", "Plus(Null)"
got = Empty: got = oo("A").Plus(qa).ToSql: ExpectError 5, "Plus takes values, fields and expressions, not relations", "Plus of a relation"
got = Empty: got = SQL.Cast(oo("A"), "decimal(39, 2)").ToSql: ExpectError 5, "Cast takes a SQL Server data type: a system type's name and what it takes in parentheses, in range: a length (n) or (max) for char, varchar, nchar, nvarchar, binary, varbinary; (p, s) for decimal and numeric; (n) for float, time, datetime2, datetimeoffset (""decimal(10, 2)"", ""nvarchar(max)"")", "a type out of range"
got = Empty: got = SQL.Convert("int", oo("A"), 15).ToSql: ExpectError 5, "Convert takes a style SQL Server documents: 0 to 14, 20 to 25, 100 to 114, 120, 121, 126 to 131 (126 for ISO 8601)", "an undocumented style"
got = Empty: got = oo("A").Collate("Latin1 General").ToSql: ExpectError 5, "Collate takes a collation's name: a letter, then letters, digits and _ (Latin1_General_CI_AI), at most 128 characters", "a collation of another shape"
got = Empty: got = size.Else("x").ToSql: ExpectError 5, "Else is already set on this CASE: a CASE has one Else", "Else twice"
got = Empty: got = size.When(oo("A").Eq(1), 1).ToSql: ExpectError 5, "When after Else: a CASE ends with its Else, so add every When before it", "When after Else"
got = Empty: got = SQL.Case.When(1, 2).ToSql: ExpectError 13, "Type mismatch", "a searched CASE tests conditions"
got = Empty: got = SQL.Case.ToSql: ExpectError 5, "A CASE needs at least one When: SQL Server refuses CASE without WHEN (add When(test, result))", "a CASE without When"
Set deepCase = size
For i = 2 To 10
    Set deepCase = SQL.Case.When(oo("A").Eq(i), deepCase)
Next
got = Empty: got = Left(deepCase.ToSql, 30): Expect "CASE WHEN o.A = 10 THEN CASE W", "a CASE nested 10 deep"
got = Empty: got = SQL.Case.When(oo("A").Eq(11), deepCase).ToSql: ExpectError 5, "A CASE nests at most 10 CASE expressions deep: SQL Server refuses deeper nesting (""Case expressions may only be nested to level 10""); compute the inner ones in a derived table, or join the branches into one CASE", "a CASE nested 11 deep"
Set chain = oo("A")
For i = 1 To 20000
    Set chain = chain.Plus(1)
Next
got = Empty: got = Len(chain.ToSql): Expect 3 + 20000 * 6, "a 20,000-deep arithmetic chain renders"
Set chain = Nothing

' Writes: INSERT, UPDATE and DELETE, with OUTPUT, compiled with their values as parameters
Dim wt, wo, wc, wr, wparts
Set wt = SQL.Table("Orders")
Set wo = SQL.Table("Orders").As("o")
Set wc = SQL.Table("Customers").As("c")
got = Empty: got = SQL.InsertInto(wt).Set(wt("CustomerId"), 7).Set(wt("Status"), "open").ToSql: Expect "INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open')", "InsertInto with Set"
got = Empty: got = SQL.InsertInto(wt).Columns(wt("CustomerId"), wt("Status")).Values(7, "open").Values(8, "held").ToSql: Expect "INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open'), (8, 'held')", "InsertInto with Columns and Values"
got = Empty: got = SQL.InsertInto(SQL.Table("Archive")).Columns(SQL.Table("Archive")("Id")).From(wo.Select(wo("Id")).Where(wo("Status").Eq("closed"))).ToSql: Expect "INSERT INTO Archive (Id) SELECT o.Id FROM Orders o WHERE o.Status = 'closed'", "InsertInto with From"
got = Empty: got = SQL.InsertInto(wt).Set(wt("CustomerId"), 7).Output(SQL.Inserted("Id")).ToSql: Expect "INSERT INTO Orders (CustomerId) OUTPUT INSERTED.Id VALUES (7)", "InsertInto with Output"
got = Empty: got = SQL.InsertInto(wt).Set(wt("CustomerId"), 7).OutputInto(SQL.Table("@ids"), SQL.Inserted("Id")).ToSql: Expect "INSERT INTO Orders (CustomerId) OUTPUT INSERTED.Id INTO @ids VALUES (7)", "InsertInto with OutputInto"
got = Empty: got = SQL.Update(wo).Set(wo("Status"), "closed").Where(wo("Id").Eq(5)).ToSql: Expect "UPDATE o SET o.Status = 'closed' FROM Orders o WHERE o.Id = 5", "Update of an aliased table"
got = Empty: got = SQL.Update(wt).Set(wt("Status"), "closed").Where(wt("Id").Eq(5)).ToSql: Expect "UPDATE Orders SET Orders.Status = 'closed' WHERE Orders.Id = 5", "Update of a table without an alias"
got = Empty: got = SQL.Update(wo).Set(wo("Region"), wc("Region")).From(wo.Join(wc).On(wo("CustomerId").Eq(wc("Id")))).ToSql: Expect "UPDATE o SET o.Region = c.Region FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "Update over a join"
got = Empty: got = SQL.Update(wo).Set(wo("Price"), 10).Output(SQL.Inserted("Id"), SQL.Deleted("Price")).ToSql: Expect "UPDATE o SET o.Price = 10 OUTPUT INSERTED.Id, DELETED.Price FROM Orders o", "Update with Output"
got = Empty: got = SQL.DeleteFrom(wo).Where(wo("Placed").Lt("2024-01-01")).ToSql: Expect "DELETE o FROM Orders o WHERE o.Placed < '2024-01-01'", "DeleteFrom"
got = Empty: got = SQL.DeleteFrom(wo).From(wo.Join(wc).On(wo("CustomerId").Eq(wc("Id")))).Output(SQL.Deleted("Id")).ToSql: Expect "DELETE o OUTPUT DELETED.Id FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)", "DeleteFrom over a join with Output"
Set st = SQL.Compile(SQL.Update(wo).Set(wo("Status"), "closed").Where(wo("Id").Eq(5)), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "UPDATE o SET o.Status = @p1 FROM Orders o WHERE o.Id = @p2 / String closed|Integer 5", "a compiled update"
got = Empty: got = SQL.Stringify(SQL.DeleteFrom(wt)): Expect "DELETE FROM Orders", "Stringify of a write"
got = Empty: got = TypeName(SQL.InsertInto(wt)) & " " & TypeName(SQL.Update(wt)) & " " & TypeName(SQL.DeleteFrom(wt)): Expect "SqlInsert SqlUpdate SqlDelete", "TypeName of the writes"
got = Empty: got = SQL.InsertInto(wt).Columns(wt("A"), wt("B")).Values(1).ToSql: ExpectError 5, "InsertInto: Columns names 2 columns and this row has 1: give as many as there are columns", "a row of another count"
got = Empty: got = SQL.Update(wo).Where(wo("Id").Eq(5)).ToSql: ExpectError 5, "Update needs at least one Set(column, value)", "an update without Set"
got = Empty: got = SQL.Update(wo).Set(wc("Region"), 1).ToSql: ExpectError 5, "Set takes columns of the table the statement writes, Orders: a column of another table or an expression cannot be written", "a column of another table"
got = Empty: got = SQL.DeleteFrom(wt).Output(SQL.Inserted("Id")).ToSql: ExpectError 5, "Output: a DELETE has no inserted rows, only SQL.Deleted(column)", "Output of what a delete cannot see"
got = Empty: got = SQL.Func("F", SQL.DeleteFrom(wt)).ToSql: ExpectError 5, "A SqlDelete is a statement of its own: it cannot stand as a part of another element (a value, a condition, a source, an IN list); send it alone", "a write inside another element"
got = Empty: got = SQL.InsertInto(wo.Select(wo("Id"))).ToSql: ExpectError 5, "InsertInto takes a table: SQL.Table(name), with As for an alias", "InsertInto of a query"
Set wr = SQL.InsertInto(wt).Columns(wt("A"), wt("B"), wt("C"))
For i = 0 To 699
    wr.Values i * 3, i * 3 + 1, i * 3 + 2
Next
got = Empty: got = SQL.Compile(wr).Text: got = Err.Number & " " & (InStr(Err.Description, "SQL.Batches") > 0): Err.Clear: Expect "5 True", "a compiled insert past what one request carries"
wparts = SQL.Batches(wr)
got = Empty: got = (UBound(wparts) + 1) & " " & SQL.Compile(wparts(0)).Count & " " & wparts(1).ToSql: Expect "2 2097 INSERT INTO Orders (A, B, C) VALUES (2097, 2098, 2099)", "Batches of an insert"
got = Empty: got = UBound(SQL.Batches(wr, 500)) + 1: Expect 2, "Batches of 500 rows"
Dim wp, wm, ws
Set wp = SQL.Table("Prices").As("p")
Set wm = SQL.Merge(wp).UsingValues("s", Array("Sku", "Price"), Array("A1", 10), Array("B2", 12))
Set ws = wm.Source
got = Empty: got = wm.On(wp("Sku").Eq(ws("Sku"))).WhenMatchedUpdate(wp("Price"), ws("Price")).WhenNotMatchedInsert(Array(wp("Sku"), wp("Price")), Array(ws("Sku"), ws("Price"))).Output(SQL.MergeAction, SQL.Inserted("Sku")).ToSql: Expect "MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES ('A1', 10), ('B2', 12)) AS s (Sku, Price) ON p.Sku = s.Sku WHEN MATCHED THEN UPDATE SET p.Price = s.Price WHEN NOT MATCHED THEN INSERT (Sku, Price) VALUES (s.Sku, s.Price) OUTPUT $action, INSERTED.Sku;", "Merge of rows of values, an upsert"
got = Empty: got = SQL.Compile(wm, 1).Text: Expect "MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES (@p1, @p2), (@p3, @p4)) AS s (Sku, Price) ON p.Sku = s.Sku WHEN MATCHED THEN UPDATE SET p.Price = s.Price WHEN NOT MATCHED THEN INSERT (Sku, Price) VALUES (s.Sku, s.Price) OUTPUT $action, INSERTED.Sku;", "a compiled merge"
got = Empty: got = SQL.Merge(wp).Using(SQL.Table("Gone").As("s")).On(wp("Sku").Eq(SQL.Table("Gone").As("s")("Sku"))).WhenMatchedDelete.ToSql: Expect "MERGE Prices WITH (HOLDLOCK) AS p USING Gone s ON p.Sku = s.Sku WHEN MATCHED THEN DELETE;", "Merge of a table, deleting"
got = Empty: got = TypeName(wm): Expect "SqlMerge", "TypeName of a merge"
got = Empty: got = SQL.Merge(wp).WhenNotMatchedInsert(Array(wp("Sku")), Array(1, 2)).ToSql: ExpectError 5, "WhenNotMatchedInsert takes as many values as columns, at least one", "a merge's insert of another count"
' Analytic queries: TOP's PERCENT and WITH TIES, CROSS and OUTER APPLY
Dim latest
got = Empty: got = oo.Select(oo("Id")).Top(10).Percent.OrderBy(oo("Total").Desc).ToSql: Expect "SELECT TOP (10) PERCENT o.Id FROM Orders o ORDER BY o.Total DESC", "Top(10).Percent"
got = Empty: got = oo.Select(oo("Id")).Top(10).WithTies.OrderBy(oo("Total").Desc).ToSql: Expect "SELECT TOP (10) WITH TIES o.Id FROM Orders o ORDER BY o.Total DESC", "Top(10).WithTies"
got = Empty: got = oo.Select(oo("Id")).Top(10).WithTies.ToSql: ExpectError 5, "WithTies needs an ORDER BY: call OrderBy (SQL Server refuses TOP ... WITH TIES without one)", "WithTies without an ORDER BY"
got = Empty: got = oo.Select(oo("Id")).Percent.ToSql: ExpectError 5, "Percent needs a TOP: call Top first", "Percent without Top"
got = Empty: got = oo.Top(101).Percent.ToSql: ExpectError 5, "Top with Percent takes a whole number from 0 to 100", "Percent past 100"
Set latest = oo.Select(oo("Id"), oo("Total")).Where(oo("CustomerId").Eq(cc("Id"))).Top(1).OrderBy(oo("Placed").Desc).As("last")
got = Empty: got = cc.CrossApply(latest).ToSql: Expect "(Customers c CROSS APPLY (SELECT TOP (1) o.Id, o.Total FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last)", "CrossApply"
got = Empty: got = cc.OuterApply(latest).Select(cc("Name"), latest("Total")).ToSql: Expect "SELECT c.Name, last.Total FROM (Customers c OUTER APPLY (SELECT TOP (1) o.Id, o.Total FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last)", "OuterApply selected from"
Set st = SQL.Compile(cc.OuterApply(latest).Where(cc("Country").Eq("NL")), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT * FROM (Customers c OUTER APPLY (SELECT TOP (@p1) o.Id, o.Total FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last) WHERE c.Country = @p2 / Long 1|String NL", "OuterApply compiled"
got = Empty: got = cc.CrossApply(oo).ToSql: ExpectError 5, "CrossApply takes a query with its alias (q.As(""name"")): SQL Server applies a derived table to each row", "CrossApply of a table"
got = Empty: got = cc.OuterApply(Nothing).ToSql: ExpectError 91, "Object variable not set", "OuterApply of Nothing"

' Window functions: Over, SQL.Window with PartitionBy, OrderBy and ROWS or RANGE frames
Dim byPlaced, ranked
Set byPlaced = SQL.Window.OrderBy(oo("Placed"))
got = Empty: got = SQL.Func("ROW_NUMBER", Array()).Over(SQL.Window.PartitionBy(oo("CustomerId")).OrderBy(oo("Placed").Desc)).As("n").ToSql: Expect "ROW_NUMBER() OVER (PARTITION BY o.CustomerId ORDER BY o.Placed DESC) AS n", "ROW_NUMBER over a window"
got = Empty: got = SQL.Func("SUM", oo("Total")).Over(byPlaced.Rows(SQL.UnboundedPreceding, SQL.CurrentRow)).ToSql: Expect "SUM(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)", "a running total"
got = Empty: got = SQL.Func("SUM", oo("Total")).Over(byPlaced.Range(SQL.CurrentRow, SQL.UnboundedFollowing)).ToSql: Expect "SUM(o.Total) OVER (ORDER BY o.Placed RANGE BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING)", "Range"
got = Empty: got = SQL.Func("AVG", oo("Total")).Over(byPlaced.Rows(SQL.Preceding(2), SQL.Following(CCur(1)))).ToSql: Expect "AVG(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING)", "n PRECEDING and n FOLLOWING"
Set st = SQL.Compile(oo.Select(oo("Id"), SQL.Func("SUM", oo("Total")).Over(byPlaced.Rows(SQL.Preceding(6))).As("week")).Where(oo("Status").Eq("open")), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "SELECT o.Id, SUM(o.Total) OVER (ORDER BY o.Placed ROWS 6 PRECEDING) AS week FROM Orders o WHERE o.Status = @p1 / String open", "compiled, the frame's number stays a number"
got = Empty: got = TypeName(SQL.Window) & " " & TypeName(SQL.CurrentRow) & " " & TypeName(SQL.Func("RANK", Array()).Over(byPlaced)): Expect "SqlWindow SqlFrameBound SqlNamedFunction", "type names"
got = Empty: got = SQL.Func("SUM", oo("Total")).Over(byPlaced.Range(SQL.Preceding(3), SQL.CurrentRow)).ToSql: ExpectError 5, "Range takes only UnboundedPreceding, CurrentRow and UnboundedFollowing: SQL Server refuses n PRECEDING and n FOLLOWING with RANGE (use Rows)", "Range with a number"
got = Empty: got = SQL.Func("ROW_NUMBER", Array()).Over(SQL.Window).ToSql: ExpectError 5, "ROW_NUMBER needs an ORDER BY in its window: call OrderBy on the window (SQL Server refuses it without one)", "ROW_NUMBER without ORDER BY"
got = Empty: got = byPlaced.Rows(SQL.Following(1), SQL.CurrentRow) Is Nothing: ExpectError 5, "Rows ends before it starts: SQL Server refuses a window frame whose end comes before its start", "an inverted frame"
Set ranked = SQL.Func("RANK", Array()).Over(byPlaced)
got = Empty: got = oo.Where(ranked.Eq(1)).ToSql: ExpectError 5, "A window function (Over) stands only in a select list or an ORDER BY: SQL Server refuses it in WHERE", "a window function in WHERE"
got = Empty: got = oo("Id").Over(SQL.Window).ToSql: ExpectError 5, "Over takes a call of an aggregate, ranking or analytic function (SUM, COUNT, ROW_NUMBER, RANK, LAG, FIRST_VALUE, ...): SQL Server writes OVER after no other", "Over on a column"
got = Empty: got = byPlaced.Rows(oo).ToSql: ExpectError 13, "Type mismatch", "Rows of a table"

' Common table expressions: SQL.With, Define, one WITH clause at the top of the statement
Dim recent, tree, boss, staff, climb
Set recent = SQL.With("recent", oo.Where(oo("Total").Gte(100)))
got = Empty: got = recent.Select(recent("CustomerId")).ToSql: Expect "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT recent.CustomerId FROM recent", "With, selected from"
got = Empty: got = cc.Where(SQL.Exists(recent.Where(recent("CustomerId").Eq(cc("Id"))))).ToSql: Expect "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM recent WHERE recent.CustomerId = c.Id)", "With deep in a subquery"
Set st = SQL.Compile(recent.Where(recent("Status").Eq("open")), 1)
got = Empty: got = st.Text & " / " & ValuesOf(st): Expect "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= @p1) SELECT * FROM recent WHERE recent.Status = @p2 / Integer 100|String open", "compiled, the hoisted values first"
Set tree = SQL.With("tree", Array("Id", "ParentId", "Depth"))
Set boss = SQL.Table("Employees").As("e")
Set staff = SQL.Table("Employees").As("m")
Set climb = staff.Join(tree).On(staff("ManagerId").Eq(tree("Id"))).Select(staff("Id"), staff("ManagerId"), "tree.Depth + 1")
Dim orgChart
Set orgChart = tree.Define(boss.Select(boss("Id"), boss("ManagerId"), "0").Where(boss("ManagerId").Eq(Null)).UnionAll(climb))
got = Empty: got = orgChart.Select("*").ToSql: Expect "WITH tree (Id, ParentId, Depth) AS (SELECT e.Id, e.ManagerId, 0 FROM Employees e WHERE e.ManagerId IS NULL UNION ALL SELECT m.Id, m.ManagerId, tree.Depth + 1 FROM (Employees m INNER JOIN tree ON m.ManagerId = tree.Id)) SELECT * FROM tree", "a recursive With"
got = Empty: got = orgChart.MaxRecursion(500).ToSql: Expect "WITH tree (Id, ParentId, Depth) AS (SELECT e.Id, e.ManagerId, 0 FROM Employees e WHERE e.ManagerId IS NULL UNION ALL SELECT m.Id, m.ManagerId, tree.Depth + 1 FROM (Employees m INNER JOIN tree ON m.ManagerId = tree.Id)) SELECT * FROM tree OPTION (MAXRECURSION 500)", "MaxRecursion"
got = Empty: got = tree.Select("*").ToSql: ExpectError 5, "The common table expression tree stands for its recursive expression only within its definition: use the relation Define returned", "the declared expression outside its definition"
got = Empty: got = tree.Define(climb) Is Nothing: ExpectError 5, "Define is already given to this common table expression", "Define twice"
got = Empty: got = oo.Define(climb) Is Nothing: ExpectError 5, "Define is for a common table expression made with its columns, SQL.With(name, Array(columns))", "Define on a table"
got = Empty: got = SQL.With("two words", oo) Is Nothing: ExpectError 5, "With takes a name of letters, digits and _ (or one in brackets, from SQL.QuoteName)", "With of a name that is none"
got = Empty: got = SQL.With("t", Array("Id")).Select("*").ToSql: ExpectError 5, "The common table expression t has no definition: call Define", "a With never defined"

' A deep chain built in a loop renders and is released
Set chain = t.Field("Id").Eq(0)
Set x = t.Field("Id").Eq(1)
For i = 1 To 20000
    Set chain = chain.And(x)
Next
got = Empty: got = Len(chain.ToSql): Expect 13 + 20000 * 18, "20,000-deep AND chain renders"
Set chain = Nothing
ExpectTrue Err.Number = 0, "the chain is released"

WScript.Echo passed & " passed, " & failed & " failed"
If failed > 0 Then WScript.Quit 1
WScript.Quit 0
