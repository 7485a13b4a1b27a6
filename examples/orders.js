// Builds statements over an orders database with Kestrel from JScript and prints their SQL.
// Run with: cscript //nologo orders.js (after regsvr32 Kestrel.dll)
var SQL = new ActiveXObject('Kestrel.Singletons').SQL;

var o = SQL.Table('Orders').As('o');
var c = SQL.Table('Customers').As('c');

// Large orders of a few customers.
WScript.Echo(o.Select(o.Field('Id'), o.Field('Total'))
                 .Where(o.Field('Total').Gte(1000))
                 .Where(o.Field('CustomerId').In(7, 12, 31))
                 .ToSql());

// Orders with their customer, where the customer is known.
WScript.Echo(o.Join(c)
                 .On(o.Field('CustomerId').Eq(c.Field('Id')))
                 .Where(c.Field('Name').NotEq(null))
                 .ToSql());

// Errors come back with the library's own description.
try {
    o.Field('ShippedOn').Lt(null);
} catch (e) {
    WScript.Echo('Error ' + (e.number & 0xFFFF) + ': ' + e.description);
}
