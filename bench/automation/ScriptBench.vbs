' The benchmark's calls from VBScript: the same late-bound calls as the native client makes, each
' loop timed in interleaved rounds, the fastest round kept, net of an empty loop of the same
' length. Prints one Markdown table row per call: name, microseconds per call, ratio to the
' dictionary's Item.
Option Explicit

Const Calls = 50000
Const Rounds = 7

Dim d, SQL, t, c, x, i, round, start, elapsed
Set d = CreateObject("Scripting.Dictionary")
d.Add "k", "Orders.Id = 5"
Set SQL = CreateObject("Kestrel.Singletons").SQL
Set t = SQL.Table("Orders")
Set c = t.Field("Id").Eq(5)

Dim names(3), best(3)
names(0) = "empty loop"
names(1) = "Dictionary.Item(""k"")"
names(2) = "condition.ToSql"
names(3) = "table.Field(""Id"")"
For i = 0 To 3
    best(i) = 1E+300
Next

Sub Keep(index, seconds)
    If seconds < best(index) Then best(index) = seconds
End Sub

For round = 1 To Rounds
    start = Timer
    For i = 1 To Calls
    Next
    Keep 0, Timer - start

    start = Timer
    For i = 1 To Calls
        x = d.Item("k")
    Next
    Keep 1, Timer - start

    start = Timer
    For i = 1 To Calls
        x = c.ToSql
    Next
    Keep 2, Timer - start

    start = Timer
    For i = 1 To Calls
        Set x = t.Field("Id")
    Next
    Keep 3, Timer - start
Next

Dim perCall(3), line
For i = 1 To 3
    perCall(i) = (best(i) - best(0)) / Calls * 1000000
    If perCall(i) < 0 Then perCall(i) = 0
Next
For i = 1 To 3
    line = "| " & names(i) & " | " & FormatNumber(perCall(i), 2) & " | "
    If perCall(1) > 0 Then
        line = line & FormatNumber(perCall(i) / perCall(1), 2) & " |"
    Else
        line = line & "n/a |"
    End If
    WScript.Echo line
Next
