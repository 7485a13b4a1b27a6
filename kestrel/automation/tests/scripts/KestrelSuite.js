// Kestrel as a JScript client sees it. JScript hands arrays and dates over as script objects,
// so this suite covers what JScript can express: variable argument lists, single arguments,
// the errors (e.number holds the whole HRESULT, e.description the library's text), identity
// and TypeName-independent behaviour. cscript exits 0 even after a script error, so the
// summary line "N passed, M failed" and the exit code are what count.
var passed = 0, failed = 0;

function fail(label, message) {
    failed++;
    WScript.Echo('FAILED: ' + label + '\n    ' + message);
}

// Each case is [label, function building the text, expected text] or
// [label, function, error number, error description].
function run(cases) {
    for (var i = 0; i < cases.length; i++) {
        var label = cases[i][0], build = cases[i][1];
        var expectsError = cases[i].length === 4;
        try {
            var got = build();
            if (expectsError) {
                fail(label, 'no error; got [' + got + ']');
            } else if (got !== cases[i][2]) {
                fail(label, 'got      [' + got + ']\n    expected [' + cases[i][2] + ']');
            } else {
                passed++;
            }
        } catch (e) {
            var number = e.number & 0xFFFF;
            if (!expectsError) {
                fail(label, 'raised ' + number + ': ' + e.description);
            } else if (
                (e.number >>> 16) !== 0x800A || number !== cases[i][2] ||
                e.description !== cases[i][3]) {
                fail(
                    label,
                    'raised ' + (e.number >>> 0).toString(16) + ': [' + e.description +
                        ']\n    expected ' + cases[i][2] + ': [' + cases[i][3] + ']');
            } else {
                passed++;
            }
        }
    }
}

var SQL = new ActiveXObject('Kestrel.Singletons').SQL;
var t = SQL.Table('Orders');
var o = SQL.Table('Orders').As('o');
// As many values as InArray takes: as many parameters as SQL Server takes in one request.
var manyIds = [];
for (var id = 0; id < 2100; id++) {
    manyIds.push(id);
}
var c = SQL.Table('Customers').As('c');
var on1 = o.Field('CustomerId').Eq(c.Field('Id'));
var a = SQL.Table('Archive').Select('Id');
var b = SQL.Table('Current').Select('Id');
var open = t.Field('Status').Eq('open');
var big = t.Field('Total').Gt(100);
var unknownRegion = t.Field('Region').Eq(null);
var unionNotReferable = 'A UNION relation cannot be referred to directly as part of a ' +
    'generated SQL statement. Use an aliased UNION instead.';

run([
    ['table', function() { return t.ToSql(); }, 'Orders'],
    ['aliased table', function() { return o.ToSql(); }, 'Orders o'],
    ['Stringify', function() { return SQL.Stringify(o); }, 'Orders o'],
    ['Alias and Name', function() { return o.Alias + '|' + o.Name; }, 'o|Orders'],
    ['default member', function() { return o('Id').ToSql(); }, 'o.Id'],
    [
        'Where', function() { return t.Where(t.Field('Id').Eq(5)).ToSql(); },
        'SELECT * FROM Orders WHERE Orders.Id = 5'
    ],
    [
        'Select', function() { return t.Select('Id', t.Field('Name').As('n')).ToSql(); },
        'SELECT Id, Orders.Name AS n FROM Orders'
    ],
    ['Select nothing', function() { return t.Select().ToSql(); }, 'SELECT  FROM Orders'],
    [
        'aliased query', function() { return t.Where(t.Field('Id').Eq(5)).As('q').ToSql(); },
        '(SELECT * FROM Orders WHERE Orders.Id = 5) q'
    ],
    [
        'Name of a query', function() { return t.Select('Id').Name; }, 5,
        'Name is not implemented for SqlQueryImpl'
    ],
    [
        'inner join', function() { return o.Join(c).On(on1).ToSql(); },
        '(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)'
    ],
    [
        'left join', function() { return o.Join(c, 1).On(on1).ToSql(); },
        '(Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)'
    ],
    [
        'aliased join', function() { return o.Join(c, 1).On(on1).As('x').ToSql(); },
        '((SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)) x)'
    ],
    [
        'union', function() { return a.Union(b).ToSql(); },
        '((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))'
    ],
    [
        'union all', function() { return a.UnionAll(b).As('u').ToSql(); },
        '((SELECT Id FROM Archive) UNION ALL (SELECT Id FROM Current)) u'
    ],
    [
        'field of an unaliased union',
        function() {
            var v = a.Union(b);
            return v.Field('Id').ToSql();
        },
        5, 'Error generating SQL near field name \'Id\': ' + unionNotReferable
    ],
    [
        'aliased field', function() { return o.Field('Id').As('OrderId').Eq(5).ToSql(); },
        'o.Id AS OrderId = 5'
    ],
    [
        'Eq text', function() { return c.Field('Name').Eq('O\'Brien').ToSql(); },
        'c.Name = \'O\'\'Brien\''
    ],
    [
        'Eq null', function() { return o.Field('ShippedOn').Eq(null).ToSql(); },
        'o.ShippedOn IS NULL'
    ],
    [
        'NotEq null', function() { return o.Field('ShippedOn').NotEq(null).ToSql(); },
        'o.ShippedOn IS NOT NULL'
    ],
    [
        'Eq undefined', function() { return o.Field('Status').Eq(undefined).ToSql(); },
        'o.Status = \'\''
    ],
    ['Eq fraction', function() { return o.Field('Qty').Eq(1.5).ToSql(); }, 'o.Qty = 1.5'],
    ['Eq boolean', function() { return o.Field('Open').Eq(true).ToSql(); }, 'o.Open = true'],
    [
        'Lt null', function() { return o.Field('Qty').Lt(null).ToSql(); }, 5,
        'Unexpected Null value in < comparison.'
    ],
    ['Like', function() { return c.Field('Name').Like('Sm*').ToSql(); }, 'c.Name LIKE \'Sm%\''],
    [
        'NotLike', function() { return c.Field('Name').NotLike('*test*').ToSql(); },
        'c.Name NOT LIKE \'%test%\''
    ],
    [
        'Like a field', function() { return c.Field('Name').Like(c.Field('Nick')).ToSql(); }, 5,
        'Unexpected condition argument of type \'SqlFieldImpl\''
    ],
    [
        'Like null', function() { return c.Field('Name').Like(null).ToSql(); }, 94,
        'Invalid use of Null'
    ],
    ['In', function() { return o.Field('Status').In(1, 2, 3).ToSql(); }, 'o.Status IN (1, 2, 3)'],
    [
        'NotIn', function() { return o.Field('Code').NotIn('a', 'b').ToSql(); },
        'o.Code NOT IN (\'a\', \'b\')'
    ],
    ['In nothing', function() { return o.Field('Status').In().ToSql(); }, '1 = 0'],
    ['NotIn nothing', function() { return o.Field('Status').NotIn().ToSql(); }, '1 = 1'],
    [
        'In with null', function() { return o.Field('Status').In(1, null).ToSql(); },
        'o.Status IN (1, NULL)'
    ],
    [
        'In a query', function() { return o.Field('CustomerId').In(c.Select('Id')).ToSql(); },
        'o.CustomerId IN SELECT Id FROM Customers c'
    ],
    [
        'Func one element', function() { return SQL.Func('UPPER', c.Field('Name')).ToSql(); },
        'UPPER(c.Name)'
    ],
    [
        'Func distinct',
        function() { return SQL.Func('COUNT', o.Field('Id'), true).As('n').ToSql(); },
        'COUNT(DISTINCT o.Id) AS n'
    ],
    ['Func text', function() { return SQL.Func('COUNT', '*').ToSql(); }, 'COUNT(\'*\')'],
    [
        'Concat one element', function() { return SQL.Concat(c.Field('First')).ToSql(); },
        '(CONVERT(nvarchar(max), c.First))'
    ],
    [
        'Concat distinct', function() { return SQL.Concat(c.Field('First'), true).ToSql(); },
        'DISTINCT (CONVERT(nvarchar(max), c.First))'
    ],
    [
        'a script array is one object',
        function() {
            return SQL.Func('F', [1, 2]).ToSql();
        },
        5, 'v must be a value, not an object (got a \'JScriptTypeInfo\')'
    ],
    [
        'And', function() { return open.And(big).ToSql(); },
        'Orders.Status = \'open\' AND Orders.Total > 100'
    ],
    [
        'And then Or', function() { return open.And(big).Or(unknownRegion).ToSql(); },
        '(Orders.Status = \'open\' AND Orders.Total > 100 OR Orders.Region IS NULL)'
    ],
    [
        'Or then And', function() { return open.Or(big).And(unknownRegion).ToSql(); },
        '(Orders.Status = \'open\' OR Orders.Total > 100) AND Orders.Region IS NULL'
    ],
    ['And with a relation', function() { return open.And(t).ToSql(); }, 13, 'Type mismatch']
]);

var q = t.Where(open);
run([
    [
        'Where on a query returns the query',
        function() { return q.Where(big) == q ? true : false; }, true
    ],
    [
        'two Field calls give two objects',
        function() { return t.Field('Id') == t.Field('Id') ? true : false; }, false
    ],
    [
        'the query shows its new condition', function() { return q.ToSql(); },
        'SELECT * FROM Orders WHERE Orders.Status = \'open\' AND Orders.Total > 100'
    ]
]);

// The query vocabulary of the extension: late-bound by name on the existing objects.
// JScript reads a member without arguments as a property (f.Desc, q.Distinct) or calls it.
var notRule = 'ORDER BY in a subquery, derived table, IN list or set operation needs TOP or ' +
    'Offset: SQL Server refuses it';
run([
    [
        'OrderBy', function() { return o.OrderBy(o('Total').Desc, o('Id')).ToSql(); },
        'SELECT * FROM Orders o ORDER BY o.Total DESC, o.Id'
    ],
    ['Asc', function() { return o('Id').Asc.ToSql(); }, 'o.Id ASC'],
    ['Desc called', function() { return o('Total').Desc().ToSql(); }, 'o.Total DESC'],
    [
        'GroupBy Having',
        function() {
            return o.Select(o('CustomerId'))
                .GroupBy(o('CustomerId'))
                .Having(SQL.Func('COUNT', o('Id')).Gt(5))
                .ToSql();
        },
        'SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING COUNT(o.Id) > 5'
    ],
    [
        'Distinct', function() { return o.Select(o('CustomerId')).Distinct.ToSql(); },
        'SELECT DISTINCT o.CustomerId FROM Orders o'
    ],
    [
        'Top', function() { return o.Select(o('Id')).Top(10).OrderBy(o('Total').Desc).ToSql(); },
        'SELECT TOP (10) o.Id FROM Orders o ORDER BY o.Total DESC'
    ],
    [
        'Offset', function() { return o.OrderBy(o('Id')).Offset(20, 10).ToSql(); },
        'SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY'
    ],
    [
        'Exists',
        function() { return c.Where(SQL.Exists(o.Where(o('CustomerId').Eq(c('Id'))))).ToSql(); },
        'SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerId = c.Id)'
    ],
    ['Not', function() { return SQL.Not(c('Country').Eq('NL')).ToSql(); }, 'NOT (c.Country = \'NL\')'],
    ['Between', function() { return o('Total').Between(10, 20).ToSql(); }, 'o.Total BETWEEN 10 AND 20'],
    [
        'NotBetween', function() { return o('Total').NotBetween(10, 20).ToSql(); },
        'o.Total NOT BETWEEN 10 AND 20'
    ],
    [
        'RightJoin', function() { return o.RightJoin(c).On(on1).ToSql(); },
        '(Orders o RIGHT JOIN Customers c ON o.CustomerId = c.Id)'
    ],
    [
        'FullJoin', function() { return o.FullJoin(c).On(on1).ToSql(); },
        '(Orders o FULL JOIN Customers c ON o.CustomerId = c.Id)'
    ],
    ['CrossJoin', function() { return o.CrossJoin(c).ToSql(); }, '(Orders o CROSS JOIN Customers c)'],
    [
        'Intersect', function() { return a.Intersect(b).ToSql(); },
        '((SELECT Id FROM Archive) INTERSECT (SELECT Id FROM Current))'
    ],
    [
        'Except', function() { return a.Except(b).ToSql(); },
        '((SELECT Id FROM Archive) EXCEPT (SELECT Id FROM Current))'
    ],
    ['InArray', function() { return o('Id').InArray([1, 2, 3]).ToSql(); }, 'o.Id IN (1, 2, 3)'],
    [
        'NotInArray', function() { return o('Id').NotInArray([1, 'x']).ToSql(); },
        'o.Id NOT IN (1, \'x\')'
    ],
    ['InArray(empty array)', function() { return o('Id').InArray([]).ToSql(); }, '1 = 0'],
    ['NotInArray(empty array)', function() { return o('Id').NotInArray([]).ToSql(); }, '1 = 1'],
    [
        'InArray of a value', function() { return o('Id').InArray(7).ToSql(); }, 5,
        'InArray takes a one-dimensional array of values and elements'
    ],
    ['InArray of 2,100 values', function() { return o('Id').InArray(manyIds).ToSql(); },
     'o.Id IN (' + manyIds.join(', ') + ')'],
    [
        'InArray of a sparse array',
        function() {
            var sparse = [];
            sparse[100000000] = 1;
            return o('Id').InArray(sparse).ToSql();
        },
        5,
        'InArray takes at most 2,100 values: SQL Server takes no more parameters in one request (use a table of the values and a join instead)'
    ],
    [
        'NotInArray of a look-alike saying 2,000,000',
        function() { return o('Id').NotInArray({length: 2000000}).ToSql(); }, 5,
        'NotInArray takes at most 2,100 values: SQL Server takes no more parameters in one request (use a table of the values and a join instead)'
    ],
    [
        'Offset without ORDER BY', function() { return o.Offset(1, 1).ToSql(); }, 5,
        'Offset needs an ORDER BY: call OrderBy first'
    ],
    [
        'Having without GROUP BY', function() { return o.Having(o('Id').Gt(1)).ToSql(); }, 5,
        'Having needs a GROUP BY: call GroupBy first'
    ],
    [
        'ORDER BY in EXISTS', function() { return SQL.Exists(o.OrderBy(o('Id'))).ToSql(); }, 5,
        notRule
    ]
]);

// Every word written for its place; the counts and bounds SQL Server refuses.
var qa = SQL.Table('A').Select('Id');
var qb = SQL.Table('B').Select('Id');
var revenue = SQL.Func('SUM', o('Total')).As('Revenue');
var concatenated = SQL.Concat(o('a'), true);
var unaliasedUnion = 'A Union, Intersect or Except used as a source needs an alias (As): SQL ' +
    'Server refuses a derived table without one';
run([
    [
        'a union as a source needs an alias', function() { return qa.Union(qb).Distinct.ToSql(); },
        5, unaliasedUnion
    ],
    [
        'a union joined needs an alias', function() { return o.CrossJoin(qa.Union(qb)).ToSql(); }, 5,
        unaliasedUnion
    ],
    [
        'an aliased union as a source', function() { return qa.Union(qb).As('u').Top(5).ToSql(); },
        'SELECT TOP (5) * FROM ((SELECT Id FROM A) UNION (SELECT Id FROM B)) u'
    ],
    [
        'Exists of a union', function() { return SQL.Exists(qa.Union(qb)).ToSql(); },
        'EXISTS (((SELECT Id FROM A) UNION (SELECT Id FROM B)))'
    ],
    [
        'OrderBy an aliased function: its expression',
        function() { return o.Select(revenue).OrderBy(revenue.Desc).ToSql(); },
        'SELECT SUM(o.Total) AS Revenue FROM Orders o ORDER BY SUM(o.Total) DESC'
    ],
    [
        'GroupBy and Having without aliases',
        function() {
            return o.Select(o('CustomerId'))
                .GroupBy(o('CustomerId').As('y'))
                .Having(revenue.Gt(5))
                .ToSql();
        },
        'SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING SUM(o.Total) > 5'
    ],
    [
        'Between and InArray of an aliased field',
        function() {
            return o('x').As('y').Between(1, 2).ToSql() + ' | ' +
                o('x').As('y').InArray([1, 2]).ToSql();
        },
        'o.x BETWEEN 1 AND 2 | o.x IN (1, 2)'
    ],
    [
        'DISTINCT once, before TOP', function() { return o.Select(concatenated).Top(5).ToSql(); },
        'SELECT DISTINCT TOP (5) (CONVERT(nvarchar(max), o.a)) FROM Orders o'
    ],
    [
        'DISTINCT once', function() { return o.Select(concatenated).Distinct.ToSql(); },
        'SELECT DISTINCT (CONVERT(nvarchar(max), o.a)) FROM Orders o'
    ],
    [
        'a subquery in an IN list',
        function() {
            return o('Id').InArray([1, qa]).ToSql() + ' | ' + o('Id').InArray([qa]).ToSql();
        },
        'o.Id IN (1, (SELECT Id FROM A)) | o.Id IN (SELECT Id FROM A)'
    ],
    [
        'Select keeps its text in ToSql', function() { return o.Top(5).Select(o('Id')).ToSql(); },
        'SELECT o.Id FROM SELECT TOP (5) * FROM Orders o'
    ],
    [
        'compiled, a query as a source needs an alias',
        function() { return SQL.Compile(o.Top(5).Select(o('Id'))).Text; }, 5,
        'A query used as a source needs an alias (As): SQL Server refuses a derived table without one'
    ],
    [
        'a set operand takes no alias',
        function() { return SQL.Table('A').Select('Id').As('x').Except(qb).ToSql(); },
        '((SELECT Id FROM A) EXCEPT (SELECT Id FROM B))'
    ],
    [
        'compiled, a subquery in parentheses and no alias in a comparison',
        function() {
            return SQL.Compile(o('Id').In(qb), 2).Text + ' | ' +
                SQL.Compile(o.Where(o('x').As('y').Eq(1)), 2).Text;
        },
        'o.Id IN (SELECT Id FROM B) | SELECT * FROM Orders o WHERE o.x = 1'
    ],
    [
        'Between null', function() { return o('Total').Between(null, 5).ToSql(); }, 5,
        'Unexpected Null value in BETWEEN comparison.'
    ],
    [
        'a fetch of no rows', function() { return o.OrderBy(o('Id')).Offset(20, 0).ToSql(); }, 5,
        'Fetch takes a whole number of rows from 1 to 2147483647'
    ]
]);

// Safe statements: a statement with its values apart, Unicode literals, bracketed names.
function valuesOf(statement) {
    var values = new VBArray(statement.Values).toArray();
    var described = [];
    for (var i = 0; i < values.length; i++) {
        described.push(typeof values[i] + ' ' + values[i]);
    }
    return described.join('|');
}
var worked = o.Where(o('Status').Eq('open').And(o('Total').Gt(100)));
var zoe = 'Zo\u00eb \u20ac \u0416';
run([
    [
        'Compile: the worked example', function() { return SQL.Compile(worked).Text; },
        'SELECT * FROM Orders o WHERE o.Status = ? AND o.Total > ?'
    ],
    [
        'Compile: its values', function() { return valuesOf(SQL.Compile(worked)); },
        'string open|number 100'
    ],
    ['Compile: Count', function() { return SQL.Compile(worked).Count; }, 2],
    [
        'Compile with style 1', function() { return SQL.Compile(worked, 1).Text; },
        'SELECT * FROM Orders o WHERE o.Status = @p1 AND o.Total > @p2'
    ],
    [
        'values of the vocabulary and of IN lists',
        function() {
            var s = SQL.Compile(o.Where(o('Total').Between(10.5, 20).And(o('Id').In(1, null, 'x'))));
            return s.Text + ' / ' + valuesOf(s);
        },
        'SELECT * FROM Orders o WHERE o.Total BETWEEN ? AND ? AND o.Id IN (?, NULL, ?) / ' +
            'number 10.5|number 20|number 1|string x'
    ],
    [
        'Unicode beyond Latin-1', function() { return c('Name').Eq(SQL.Unicode(zoe)).ToSql(); },
        'c.Name = N\'' + zoe + '\''
    ],
    [
        'Unicode compiled is the same text as a parameter',
        function() {
            var s = SQL.Compile(c('Name').Eq(SQL.Unicode(zoe)));
            return s.Text + ' ' + (new VBArray(s.Values).toArray()[0] === zoe);
        },
        'c.Name = ? true'
    ],
    [
        'text beyond Latin-1 compiled',
        function() { return new VBArray(SQL.Compile(c('Name').Eq(zoe)).Values).toArray()[0]; }, zoe
    ],
    ['QuoteName', function() { return SQL.QuoteName('Order ]Details['); }, '[Order ]]Details[]'],
    [
        'QuoteName of a name too long',
        function() { return SQL.QuoteName(new Array(130).join('n')); }, 5,
        'QuoteName: a name has at most 128 characters (got 129)'
    ],
    [
        'Compile with style 7', function() { return SQL.Compile(worked, 7).Text; }, 5,
        'Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the values written inline ' +
            '(got 7)'
    ],
    [
        'Compile with style 2: the values inline',
        function() { return SQL.Compile(worked, 2).Text + ' / ' + SQL.Compile(worked, 2).Count; },
        'SELECT * FROM Orders o WHERE o.Status = N\'open\' AND o.Total > 100 / 0'
    ],
    [
        'a value met again is one numbered parameter, a ? and a value each time positional',
        function() {
            var s = SQL.Compile(open.And(open), 1);
            return s.Text + ' / ' + valuesOf(s) + ' / ' + SQL.Compile(open.And(open)).Count;
        },
        'Orders.Status = @p1 AND Orders.Status = @p1 / string open / 2'
    ],
    [
        'more than a request carries',
        function() {
            // Two lists of 1,051 values: InArray alone takes at most 2,100.
            var many = [];
            for (var i = 0; i <= 1050; i++) {
                many.push(i);
            }
            return SQL.Compile(o('Id').InArray(many).Or(o('Id').InArray(many))).Text;
        },
        5,
        'SQL Server takes at most 2100 parameters in one request, and a command with "?" sent by ' +
            "the provider (sp_prepexec, which takes three of them) carries at most 2097: this " +
            "statement needs more. Split it (an insert's rows with SQL.Batches), or compile it " +
            'with style 2 (values written inline) for trusted values'
    ],
    [
        'Compile of null', function() { return SQL.Compile(null).Text; }, 13, 'Type mismatch'
    ]
]);

// Queries and words as values (SqlFieldQueryValues, SQLStaticQueryValues).
var xo = SQL.Table('Orders').As('x');
var avgTotal = xo.Select(SQL.Func('AVG', xo('Total')));
var cq = SQL.Table('Customers').As('c');
var custIds = cq.Select(cq('Id'));
var starRule = 'SQL.Star stands only as the one argument of a function call: write COUNT(*) as ' +
    'SQL.Func("COUNT", SQL.Star)';
run([
    ['COUNT(*)', function() { return SQL.Func('COUNT', SQL.Star).ToSql(); }, 'COUNT(*)'],
    [
        'Star with Distinct', function() { return SQL.Func('COUNT', SQL.Star, true).ToSql(); }, 5,
        'SQL.Star takes no Distinct: SQL Server refuses COUNT(DISTINCT *) (count the distinct ' +
            'values of a column instead)'
    ],
    ['Star in a select list', function() { return o.Select(SQL.Star).ToSql(); }, 5, starRule],
    // Func takes no script array (a JScript array is one object), so a call of several arguments
    // is Raw's.
    [
        'DATEADD with a date part',
        function() {
            return SQL.Raw('DATEADD(?, ?, ?)', [SQL.DatePart('day'), 7, o('Placed')]).ToSql();
        },
        'DATEADD(day, 7, o.Placed)'
    ],
    [
        'compiled, the date part stays and the 7 is a parameter',
        function() {
            var s = SQL.Compile(SQL.Raw('DATEADD(?, ?, ?)', [SQL.DatePart('dd'), 7, o('Placed')]), 1);
            return s.Text + ' / ' + valuesOf(s);
        },
        'DATEADD(dd, @p1, o.Placed) / number 7'
    ],
    [
        'a date part compared', function() { return o('A').Eq(SQL.DatePart('day')).ToSql(); }, 5,
        'A date part (SQL.DatePart) stands only as an argument of a function call, as in ' +
            'SQL.Func("DATEADD", Array(SQL.DatePart("day"), 7, o("Placed")))'
    ],
    [
        'an unknown date part', function() { return SQL.DatePart('days').ToSql(); }, 5,
        "DatePart takes one of SQL Server's date parts (year, quarter, month, dayofyear, day, " +
            'week, weekday, hour, minute, second, millisecond, microsecond, nanosecond, tzoffset, ' +
            "iso_week or an abbreviation of one), not 'days'"
    ],
    [
        'a subquery compared', function() { return o('Total').Gt(SQL.Subquery(avgTotal)).ToSql(); },
        'o.Total > (SELECT AVG(x.Total) FROM Orders x)'
    ],
    [
        'a subquery with As in a select list',
        function() { return o.Select(o('Id'), SQL.Subquery(avgTotal).As('Avg')).ToSql(); },
        'SELECT o.Id, (SELECT AVG(x.Total) FROM Orders x) AS Avg FROM Orders o'
    ],
    [
        'a subquery of two items',
        function() { return SQL.Subquery(xo.Select(xo('Id'), xo('Total'))).ToSql(); }, 5,
        'Subquery takes a query of one select item: SQL Server refuses a subquery of more than ' +
            'one column as a value'
    ],
    [
        'InQuery and NotInQuery',
        function() {
            return o('CustomerId').InQuery(custIds).ToSql() + ' | ' +
                o('CustomerId').NotInQuery(custIds).ToSql();
        },
        'o.CustomerId IN (SELECT c.Id FROM Customers c) | ' +
            'o.CustomerId NOT IN (SELECT c.Id FROM Customers c)'
    ],
    [
        'a SELECT without FROM',
        function() { return SQL.Select(SQL.Raw('SCOPE_IDENTITY()').As('Id')).ToSql(); },
        'SELECT SCOPE_IDENTITY() AS Id'
    ],
    [
        'Raw with values, compiled',
        function() {
            var s = SQL.Compile(SQL.Raw('DATEDIFF(day, ?, ?)', [o('Placed'), 'x']).Gt(30), 1);
            return s.Text + ' / ' + valuesOf(s);
        },
        'DATEDIFF(day, o.Placed, @p1) > @p2 / string x|number 30'
    ],
    [
        'Raw with one value and ??', function() { return SQL.Raw("? + '??'", 5).ToSql(); },
        "5 + '?'"
    ],
    [
        'Raw with more values than markers', function() { return SQL.Raw('?', [1, 2]).ToSql(); },
        5,
        "Raw's text has 1 markers (?) for 2 values: give one value for each ?, and write ?? for " +
            'a question mark'
    ]
]);

// The expressions: arithmetic, CASE, CAST, CONVERT, COLLATE.
var amount = o('Qty').Times(o('Price'));
var size = SQL.Case.When(o('Total').Gt(1000), 'big').When(o('Total').Gt(100), 'mid').Else('small');
run([
    ['Times', function() { return amount.ToSql(); }, '(o.Qty * o.Price)'],
    [
        'Plus, Minus, DividedBy, Modulo',
        function() { return o('A').Plus(1).Minus(o('B')).DividedBy(2.5).Modulo(7).ToSql(); },
        '((((o.A + 1) - o.B) / 2.5) % 7)'
    ],
    [
        'an expression aliased, and compared',
        function() { return amount.As('Amount').ToSql() + ' | ' + amount.As('Amount').Gt(100).ToSql(); },
        '(o.Qty * o.Price) AS Amount | (o.Qty * o.Price) > 100'
    ],
    [
        'a searched CASE', function() { return size.ToSql(); },
        'CASE WHEN o.Total > 1000 THEN \'big\' WHEN o.Total > 100 THEN \'mid\' ELSE \'small\' END'
    ],
    [
        'a simple CASE',
        function() { return SQL.Case(o('Status')).When('o', 'Open').When('c', 'Closed').ToSql(); },
        'CASE o.Status WHEN \'o\' THEN \'Open\' WHEN \'c\' THEN \'Closed\' END'
    ],
    [
        'Cast, Convert, Collate',
        function() {
            return SQL.Cast(o('Total'), 'decimal(10, 2)').ToSql() + ' | ' +
                SQL.Convert('nvarchar(30)', o('Placed'), 126).ToSql() + ' | ' +
                o('Name').Collate('Latin1_General_CI_AI').ToSql();
        },
        'CAST(o.Total AS decimal(10, 2)) | CONVERT(nvarchar(30), o.Placed, 126) | ' +
            'o.Name COLLATE Latin1_General_CI_AI'
    ],
    [
        'compiled, the values are parameters and the style is not',
        function() {
            var s = SQL.Compile(
                o.Select(size.As('Size'), SQL.Convert('nvarchar(30)', o('Placed'), 126).As('P'))
                    .Where(amount.Gt(50)),
                1);
            return s.Text + ' / ' + valuesOf(s);
        },
        'SELECT CASE WHEN o.Total > @p1 THEN @p2 WHEN o.Total > @p3 THEN @p4 ELSE @p5 END AS Size, ' +
            'CONVERT(nvarchar(30), o.Placed, 126) AS P FROM Orders o WHERE (o.Qty * o.Price) > @p6 / ' +
            'number 1000|string big|number 100|string mid|string small|number 50'
    ],
    ['Plus(null)', function() { return o('A').Plus(null).ToSql(); }, 94, 'Invalid use of Null'],
    [
        'a type out of range', function() { return SQL.Cast(o('A'), 'nvarchar(4001)').ToSql(); }, 5,
        'Cast takes a SQL Server data type: a system type\'s name and what it takes in parentheses, ' +
            'in range: a length (n) or (max) for char, varchar, nchar, nvarchar, binary, varbinary; ' +
            '(p, s) for decimal and numeric; (n) for float, time, datetime2, datetimeoffset ' +
            '("decimal(10, 2)", "nvarchar(max)")'
    ],
    [
        'Else twice', function() { return size.Else('x').ToSql(); }, 5,
        'Else is already set on this CASE: a CASE has one Else'
    ],
    [
        'a CASE without When', function() { return SQL.Case.ToSql(); }, 5,
        'A CASE needs at least one When: SQL Server refuses CASE without WHEN (add When(test, result))'
    ],
    [
        'a CASE nested 11 deep',
        function() {
            var nested = size;
            for (var i = 2; i <= 11; i++) {
                nested = SQL.Case.When(o('A').Eq(i), nested);
            }
            return nested.ToSql();
        },
        5,
        'A CASE nests at most 10 CASE expressions deep: SQL Server refuses deeper nesting ' +
            '("Case expressions may only be nested to level 10"); compute the inner ones in a ' +
            'derived table, or join the branches into one CASE'
    ],
    [
        'a CASE of 20,000 branches',
        function() {
            var branches = SQL.Case(o('A'));
            for (var i = 0; i < 20000; i++) {
                branches = branches.When(i, i);
            }
            return branches.ToSql().length;
        },
        // ' WHEN i THEN i' for each, i of 1 to 5 digits
        417792
    ]
]);

// Writes: INSERT, UPDATE and DELETE, with OUTPUT, compiled with their values as parameters.
var wt = SQL.Table('Orders'), wo = SQL.Table('Orders').As('o'), wc = SQL.Table('Customers').As('c');
var wjoin = function() { return wo.Join(wc).On(wo('CustomerId').Eq(wc('Id'))); };
run([
    ['InsertInto with Set',
     function() { return SQL.InsertInto(wt).Set(wt('CustomerId'), 7).Set(wt('Status'), 'open').ToSql(); },
     "INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open')"],
    ['InsertInto with Columns and Values',
     function() {
         return SQL.InsertInto(wt).Columns(wt('CustomerId'), wt('Status')).Values(7, 'open').Values(8, 'held').ToSql();
     },
     "INSERT INTO Orders (CustomerId, Status) VALUES (7, 'open'), (8, 'held')"],
    ['InsertInto with Output',
     function() { return SQL.InsertInto(wt).Set(wt('CustomerId'), 7).Output(SQL.Inserted('Id')).ToSql(); },
     'INSERT INTO Orders (CustomerId) OUTPUT INSERTED.Id VALUES (7)'],
    ['InsertInto with OutputInto',
     function() {
         return SQL.InsertInto(wt).Set(wt('CustomerId'), 7).OutputInto(SQL.Table('@ids'), SQL.Inserted('Id')).ToSql();
     },
     'INSERT INTO Orders (CustomerId) OUTPUT INSERTED.Id INTO @ids VALUES (7)'],
    ['Update of an aliased table',
     function() { return SQL.Update(wo).Set(wo('Status'), 'closed').Where(wo('Id').Eq(5)).ToSql(); },
     "UPDATE o SET o.Status = 'closed' FROM Orders o WHERE o.Id = 5"],
    ['Update of a table without an alias',
     function() { return SQL.Update(wt).Set(wt('Status'), 'closed').Where(wt('Id').Eq(5)).ToSql(); },
     "UPDATE Orders SET Orders.Status = 'closed' WHERE Orders.Id = 5"],
    ['Update over a join with Output',
     function() {
         return SQL.Update(wo).Set(wo('Region'), wc('Region')).From(wjoin())
             .Output(SQL.Inserted('Id'), SQL.Deleted('Region')).ToSql();
     },
     'UPDATE o SET o.Region = c.Region OUTPUT INSERTED.Id, DELETED.Region FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)'],
    ['DeleteFrom over a join',
     function() { return SQL.DeleteFrom(wo).From(wjoin()).Where(wc('Closed').Eq(1)).ToSql(); },
     'DELETE o FROM (Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) WHERE c.Closed = 1'],
    ['a compiled insert',
     function() {
         var s = SQL.Compile(SQL.InsertInto(wt).Columns(wt('A'), wt('B')).Values(7, 'open').Values(8, null));
         return s.Text + ' / ' + valuesOf(s);
     },
     'INSERT INTO Orders (A, B) VALUES (?, ?), (?, NULL) / number 7|string open|number 8'],
    ['Stringify of a write', function() { return SQL.Stringify(SQL.DeleteFrom(wt)); }, 'DELETE FROM Orders'],
    ['Batches of an insert',
     function() {
         var insert = SQL.InsertInto(wt).Columns(wt('A'));
         for (var i = 0; i < 2500; i++) {
             insert.Values(i);
         }
         var parts = new VBArray(SQL.Batches(insert)).toArray();
         return parts.length + ' ' + SQL.Compile(parts[0]).Count + ' ' + SQL.Compile(parts[2]).Count;
     },
     '3 1000 500'],
    ['a row of another count',
     function() { return SQL.InsertInto(wt).Columns(wt('A'), wt('B')).Values(1).ToSql(); }, 5,
     'InsertInto: Columns names 2 columns and this row has 1: give as many as there are columns'],
    ['an update without Set', function() { return SQL.Update(wo).Where(wo('Id').Eq(5)).ToSql(); }, 5,
     'Update needs at least one Set(column, value)'],
    ['Output of what an insert cannot see',
     function() { return SQL.InsertInto(wt).Set(wt('A'), 1).Output(SQL.Deleted('Id')).ToSql(); }, 5,
     'Output: an INSERT has no deleted rows, only SQL.Inserted(column)'],
    ['Merge of rows of values, an upsert',
     function() {
         var p = SQL.Table('Prices').As('p');
         var m = SQL.Merge(p).UsingValues('s', ['Sku', 'Price'], ['A1', 10], ['B2', 12]);
         var s = m.Source;
         return SQL.Compile(m.On(p('Sku').Eq(s('Sku'))).WhenMatchedUpdate(p('Price'), s('Price'))
             .WhenNotMatchedInsert([p('Sku'), p('Price')], [s('Sku'), s('Price')])).Text;
     },
     'MERGE Prices WITH (HOLDLOCK) AS p USING (VALUES (?, ?), (?, ?)) AS s (Sku, Price) ON p.Sku = s.Sku WHEN MATCHED THEN UPDATE SET p.Price = s.Price WHEN NOT MATCHED THEN INSERT (Sku, Price) VALUES (s.Sku, s.Price);'],
    ['a write inside another element',
     function() { return wt('Id').In(SQL.DeleteFrom(wt)).ToSql(); }, 5,
     'A SqlDelete is a statement of its own: it cannot stand as a part of another element (a value, a condition, a source, an IN list); send it alone']
]);

// Analytic queries: TOP's PERCENT and WITH TIES, CROSS and OUTER APPLY.
var latest = o.Select(o('Id'), o('Total'))
                 .Where(o('CustomerId').Eq(c('Id')))
                 .Top(1)
                 .OrderBy(o('Placed').Desc)
                 .As('last');
run([
    [
        'Top(10).Percent',
        function() { return o.Select(o('Id')).Top(10).Percent.OrderBy(o('Total').Desc).ToSql(); },
        'SELECT TOP (10) PERCENT o.Id FROM Orders o ORDER BY o.Total DESC'
    ],
    [
        'Top(10).WithTies',
        function() { return o.Select(o('Id')).Top(10).WithTies.OrderBy(o('Total').Desc).ToSql(); },
        'SELECT TOP (10) WITH TIES o.Id FROM Orders o ORDER BY o.Total DESC'
    ],
    [
        'WithTies without an ORDER BY', function() { return o.Top(3).WithTies.ToSql(); }, 5,
        'WithTies needs an ORDER BY: call OrderBy (SQL Server refuses TOP ... WITH TIES without one)'
    ],
    [
        'WithTies without Top', function() { return o.WithTies.ToSql(); }, 5,
        'WithTies needs a TOP: call Top first'
    ],
    [
        'CrossApply', function() { return c.CrossApply(latest).ToSql(); },
        '(Customers c CROSS APPLY (SELECT TOP (1) o.Id, o.Total FROM Orders o WHERE ' +
            'o.CustomerId = c.Id ORDER BY o.Placed DESC) last)'
    ],
    [
        'OuterApply compiled',
        function() {
            var s = SQL.Compile(c.OuterApply(latest).Select(c('Name'), latest('Total')), 1);
            return s.Text + ' / ' + valuesOf(s);
        },
        'SELECT c.Name, last.Total FROM (Customers c OUTER APPLY (SELECT TOP (@p1) o.Id, o.Total ' +
            'FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last) / number 1'
    ],
    [
        'OuterApply of a query without its alias',
        function() { return c.OuterApply(o.Select(o('Id'))).ToSql(); }, 5,
        'OuterApply takes a query with its alias (q.As("name")): SQL Server applies a derived ' +
            'table to each row'
    ]
]);

// Window functions: Over, SQL.Window with PartitionBy, OrderBy and ROWS or RANGE frames.
var byPlaced = SQL.Window.OrderBy(o('Placed'));
run([
    [
        // JScript gives Func a single argument: ROW_NUMBER() needs a VBScript array.
        'NTILE over a window',
        function() {
            var w = SQL.Window.PartitionBy(o('CustomerId')).OrderBy(o('Placed').Desc);
            return SQL.Func('NTILE', 4).Over(w).As('quartile').ToSql();
        },
        'NTILE(4) OVER (PARTITION BY o.CustomerId ORDER BY o.Placed DESC) AS quartile'
    ],
    [
        'a running total',
        function() {
            return SQL.Func('SUM', o('Total'))
                .Over(byPlaced.Rows(SQL.UnboundedPreceding, SQL.CurrentRow))
                .ToSql();
        },
        'SUM(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)'
    ],
    [
        'one bound',
        function() { return SQL.Func('COUNT', o('Id')).Over(byPlaced.Rows(SQL.Preceding(3))).ToSql(); },
        'COUNT(o.Id) OVER (ORDER BY o.Placed ROWS 3 PRECEDING)'
    ],
    [
        'Range with a number',
        function() {
            return SQL.Func('SUM', o('Total'))
                .Over(byPlaced.Range(SQL.UnboundedPreceding, SQL.Following(1)))
                .ToSql();
        },
        5,
        'Range takes only UnboundedPreceding, CurrentRow and UnboundedFollowing: SQL Server ' +
            'refuses n PRECEDING and n FOLLOWING with RANGE (use Rows)'
    ],
    [
        'a window function in GROUP BY',
        function() { return o.GroupBy(SQL.Func('COUNT', o('Id')).Over(byPlaced)).ToSql(); }, 5,
        'A window function (Over) stands only in a select list or an ORDER BY: SQL Server ' +
            'refuses it in GROUP BY'
    ]
]);

// Common table expressions: SQL.With, Define, one WITH clause at the top of the statement.
var recent = SQL.With('recent', o.Where(o('Total').Gte(100)));
run([
    [
        'With, selected from', function() { return recent.Select(recent('CustomerId')).ToSql(); },
        'WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT recent.CustomerId ' +
            'FROM recent'
    ],
    [
        'With of a JScript array of columns, defined',
        function() {
            var pair = SQL.With('pair', ['Id', 'Who']);
            return pair.Define(o.Select(o('Id'), o('CustomerId'))).Select('*').ToSql();
        },
        'WITH pair (Id, Who) AS (SELECT o.Id, o.CustomerId FROM Orders o) SELECT * FROM pair'
    ],
    [
        'compiled, the hoisted values first',
        function() {
            var s = SQL.Compile(recent.Where(recent('Status').Eq('open')), 1);
            return s.Text + ' / ' + valuesOf(s);
        },
        'WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= @p1) SELECT * FROM recent ' +
            'WHERE recent.Status = @p2 / number 100|string open'
    ],
    [
        'two of one name', function() { return recent.CrossJoin(SQL.With('recent', o)).ToSql(); },
        5,
        'Two common table expressions of one statement are named recent: SQL Server takes each ' +
            'name once in a WITH clause'
    ]
]);

WScript.Echo(passed + ' passed, ' + failed + ' failed');
WScript.Quit(failed > 0 ? 1 : 0);
