"""A strict recogniser for the T-SQL that the library writes: SELECT statements with their
table sources, joins (CROSS JOIN too), CROSS and OUTER APPLY, unions, INTERSECT and EXCEPT,
DISTINCT, TOP (with PERCENT and WITH TIES), GROUP BY, HAVING, ORDER BY with OFFSET and FETCH, a
WITH clause of common table expressions (recursive too), window functions (OVER with PARTITION
BY, ORDER BY and ROWS or RANGE frames), search conditions (BETWEEN, EXISTS, NOT), expressions,
function calls, CONVERT and CAST, CASE and COLLATE; and the writes, INSERT, UPDATE, DELETE and
MERGE with OUTPUT (tsql_writes.py).

Compiled statements carry parameters where values stand: "?" (positional) or "@name" (named);
both are accepted as values and nowhere else, one kind in a statement, and at most 2,100 of them
(the most SQL Server takes in one request). Literals written inline may be CAST or CONVERTed.

It follows the documented grammar of SQL Server's SELECT and refuses what the server refuses:
reserved keywords used as names unless bracketed, a derived table without an alias, a bare
statement where a parenthesised subquery must stand, parentheses around a single table source,
the words true and false, which are no literals in T-SQL, a number of more than 38 digits
without an exponent, which the server reads as numeric and cannot hold, an ORDER BY in a
subquery, derived table or set operand without TOP or OFFSET, and TOP beside OFFSET; a FETCH of
fewer than one row or a negative OFFSET or TOP; a TOP PERCENT past 100, TOP WITH TIES without
an ORDER BY of its own; a NULL bound of BETWEEN, which is never true; an
ORDER BY item that is a constant or names the same column twice, or that is not in the select
list of a SELECT DISTINCT or a set operation; a GROUP BY item without a column, or with a subquery
or an aggregate, and a select-list expression that differs from a GROUP BY item only in its
parameters; a column of a derived table without a name, or a name twice; a CASE without WHEN,
one whose every result is NULL, or one nested more than 10 deep (Msgs 8133, 125); a data type of
CAST or CONVERT that is not one of SQL Server's, or with a length, precision or scale it does not
take. It checks form only, never whether tables or columns exist.

    python3 tsql.py < lines      one statement per line; prints each refusal, exits 1 on any
"""

import re
import sys

import tsql_writes

# SQL Server's reserved keywords (ODBC and future keywords are left out: they are allowed).
RESERVED = set("""
ADD ALL ALTER AND ANY AS ASC AUTHORIZATION BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY CASCADE
CASE CHECK CHECKPOINT CLOSE CLUSTERED COALESCE COLLATE COLUMN COMMIT COMPUTE CONSTRAINT
CONTAINS CONTAINSTABLE CONTINUE CONVERT CREATE CROSS CURRENT CURRENT_DATE CURRENT_TIME
CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC DEALLOCATE DECLARE DEFAULT DELETE DENY
DESC DISK DISTINCT DISTRIBUTED DOUBLE DROP DUMP ELSE END ERRLVL ESCAPE EXCEPT EXEC EXECUTE
EXISTS EXIT EXTERNAL FETCH FILE FILLFACTOR FOR FOREIGN FREETEXT FREETEXTTABLE FROM FULL
FUNCTION GOTO GRANT GROUP HAVING HOLDLOCK IDENTITY IDENTITY_INSERT IDENTITYCOL IF IN INDEX
INNER INSERT INTERSECT INTO IS JOIN KEY KILL LEFT LIKE LINENO LOAD MERGE NATIONAL NOCHECK
NONCLUSTERED NOT NULL NULLIF OF OFF OFFSETS ON OPEN OPENDATASOURCE OPENQUERY OPENROWSET
OPENXML OPTION OR ORDER OUTER OVER PERCENT PIVOT PLAN PRECISION PRIMARY PRINT PROC PROCEDURE
PUBLIC RAISERROR READ READTEXT RECONFIGURE REFERENCES REPLICATION RESTORE RESTRICT RETURN
REVERT REVOKE RIGHT ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SECURITYAUDIT SELECT
SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE SEMANTICSIMILARITYTABLE SESSION_USER
SET SETUSER SHUTDOWN SOME STATISTICS SYSTEM_USER TABLE TABLESAMPLE TEXTSIZE THEN TO TOP TRAN
TRANSACTION TRIGGER TRUNCATE TRY_CONVERT TSEQUAL UNION UNIQUE UNPIVOT UPDATE UPDATETEXT USE
USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH WITHIN WRITETEXT
""".split())
# SQL Server's aggregate functions: none may stand in a GROUP BY item.
AGGREGATES = set("""
APPROX_COUNT_DISTINCT AVG CHECKSUM_AGG COUNT COUNT_BIG GROUPING GROUPING_ID MAX MIN STDEV STDEVP
STRING_AGG SUM VAR VARP
""".split())
# The functions that take OVER, and what their window needs: "aggregate" an ORDER BY for a frame
# only, "ranking" an ORDER BY and no frame, "valued" an ORDER BY (Msgs 4112, 10752, 10756).
WINDOWED = dict([(name, "aggregate") for name in
                 "AVG CHECKSUM_AGG COUNT COUNT_BIG MAX MIN STDEV STDEVP SUM VAR VARP".split()] +
                [(name, "ranking") for name in
                 "ROW_NUMBER RANK DENSE_RANK NTILE LAG LEAD CUME_DIST PERCENT_RANK".split()] +
                [(name, "valued") for name in "FIRST_VALUE LAST_VALUE".split()])
# The most parameters SQL Server takes in one request.
MAX_PARAMETERS = 2100
# Names that parse as columns but stand where the writer meant a Boolean value.
NOT_LITERALS = {"TRUE", "FALSE"}
# The precision of numeric, the type of a literal of digits (and a point) without an exponent.
NUMERIC_PRECISION = 38
# SQL Server nests CASE expressions at most this deep (Msg 125).
CASE_NESTING = 10
# The system data types an expression is converted to, with what each takes in parentheses:
# None nothing, else (what, most, max_ok): a length 1..most (or MAX when max_ok), a precision
# 1..most with a scale up to it, a float's precision 1..most, a fraction of seconds 0..7.
DATA_TYPES = {name: None for name in """
BIGINT INT SMALLINT TINYINT BIT MONEY SMALLMONEY REAL DATE SMALLDATETIME DATETIME TEXT NTEXT IMAGE
UNIQUEIDENTIFIER SQL_VARIANT XML TIMESTAMP ROWVERSION HIERARCHYID GEOGRAPHY GEOMETRY SYSNAME
""".split()}
DATA_TYPES.update({
    "CHAR": ("length", 8000, False), "BINARY": ("length", 8000, False),
    "NCHAR": ("length", 4000, False), "VARCHAR": ("length", 8000, True),
    "VARBINARY": ("length", 8000, True), "NVARCHAR": ("length", 4000, True),
    "DECIMAL": ("precision", 38, False), "NUMERIC": ("precision", 38, False),
    "DEC": ("precision", 38, False), "FLOAT": ("float", 53, False),
    "TIME": ("fraction", 7, False), "DATETIME2": ("fraction", 7, False),
    "DATETIMEOFFSET": ("fraction", 7, False),
})

# The functions whose first argument is a date part, and the date parts SQL Server takes there:
# a keyword of the call, never a value (a parameter or a text there is refused).
DATE_PART_FUNCTIONS = {"DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATENAME", "DATEPART",
                       "DATETRUNC"}
DATE_PARTS = set("""
YEAR YY YYYY QUARTER QQ Q MONTH MM M DAYOFYEAR DY Y DAY DD D WEEK WK WW WEEKDAY DW W HOUR HH
MINUTE MI N SECOND SS S MILLISECOND MS MICROSECOND MCS NANOSECOND NS TZOFFSET TZ ISO_WEEK ISOWK
ISOWW
""".split())

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<string>N?'(?:[^']|'')*')
  | (?P<parameter>\?|@[A-Za-z_][A-Za-z0-9_]*)
  | (?P<number>\d+(?:\.\d*)?(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)
  | (?P<bracketed>\[(?:[^\]]|\]\])+\])
  | (?P<quoted>"(?:[^"]|"")+")
  | (?P<word>[A-Za-z_@\#][A-Za-z0-9_@\#$]*)
  | (?P<action>\$action)
  | (?P<op><=|>=|!=|<>|!<|!>|[=<>+\-*/%(),.;])
""", re.VERBOSE)


class Refused(Exception):
    pass


class RuleBroken(Refused):
    """A text read to its end by the grammar that breaks one of SQL Server's rules: no other
    reading of it is tried, so that the refusal names the rule."""


def tokenize(text):
    tokens, pos = [], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise Refused(f"unexpected character {text[pos]!r} at {pos}")
        pos = m.end()
        if m.lastgroup != "space":
            tokens.append((m.lastgroup, m.group()))
    return tokens


class Parser:
    def __init__(self, text, literals_unbound=False):
        self.tokens = tokenize(text)
        self.pos = 0
        self.literals_unbound = literals_unbound
        # Where the expressions read so far hold a column, a subquery or an aggregate, by token
        # position: a rule on an item asks whether its range holds one. A path given up by
        # attempt() may leave a mark behind, but only on tokens that the path taken reads alike.
        self.columns = set()
        self.subqueries = set()
        self.aggregates = set()
        self.case_depth = 0
        # Whether a window function may stand where the parser is: in a select list or an ORDER
        # BY, never in WHERE, GROUP BY, HAVING, ON, a window or an aggregate's arguments
        # (Msgs 4108, 4109).
        self.windows_allowed = True

    def windows(self, allowed, rule, *arguments):
        saved = self.windows_allowed
        self.windows_allowed = allowed
        try:
            return rule(*arguments)
        finally:
            self.windows_allowed = saved

    def holds(self, marks, start):
        return any(start <= p < self.pos for p in marks)

    def text_of(self, start, end):
        """The tokens of an expression, for comparing it with another: each "?" is a value of
        its own, whatever its neighbours are."""
        return tuple(t.upper() if k == "word" else f"?{i}" if t == "?" else t
                     for i, (k, t) in enumerate(self.tokens[start:end], start))

    # --- tokens -------------------------------------------------------------------------
    def peek(self, offset=0):
        i = self.pos + offset
        return self.tokens[i] if i < len(self.tokens) else ("end", "")

    def keyword(self, *words):
        kind, text = self.peek()
        return kind == "word" and text.upper() in words

    def take_keyword(self, *words):
        if self.keyword(*words):
            self.pos += 1
            return True
        return False

    def expect_keyword(self, word):
        if not self.take_keyword(word):
            self.fail(f"expected {word}")

    def symbol(self, sym):
        kind, text = self.peek()
        return kind == "op" and text == sym

    def take_symbol(self, sym):
        if self.symbol(sym):
            self.pos += 1
            return True
        return False

    def expect_symbol(self, sym):
        if not self.take_symbol(sym):
            self.fail(f"expected '{sym}'")

    def fail(self, what, error=Refused):
        kind, text = self.peek()
        raise error(f"{what} near {text or 'the end'!r} (token {self.pos + 1})")

    def broken(self, rule):
        self.fail(rule, RuleBroken)

    def attempt(self, rule):
        """Runs a rule; on refusal rewinds and returns None."""
        start = self.pos
        try:
            return rule()
        except RuleBroken:
            raise
        except Refused:
            self.pos = start
            return None

    def finish(self):
        if self.pos != len(self.tokens):
            self.fail("unexpected text")

    # --- names --------------------------------------------------------------------------
    def identifier(self):
        kind, text = self.peek()
        if kind in ("bracketed", "quoted"):
            self.pos += 1
            return
        if kind == "word" and text.upper() not in RESERVED:
            self.pos += 1
            return
        self.fail("expected a name (reserved words need brackets)")

    def is_identifier(self):
        kind, text = self.peek()
        return kind in ("bracketed", "quoted") or (kind == "word" and text.upper() not in RESERVED)

    def multipart_name(self, allow_star=False):
        """name[.name...], optionally ending in .* (a select-list wildcard)."""
        self.identifier()
        while self.symbol("."):
            if allow_star and self.peek(1) == ("op", "*"):
                self.pos += 2
                return True
            self.pos += 1
            self.identifier()
        return False

    def alias(self, required):
        if self.take_keyword("AS"):
            self.identifier()
            return
        if self.is_identifier():
            self.identifier()
        elif required:
            self.fail("a derived table needs an alias")

    # --- queries ------------------------------------------------------------------------
    def query_expression(self, statement=False):
        """A query expression and its ORDER BY; returns the select list of its first SELECT,
        which names its columns. Outside the statement's top (a subquery, a derived table, a set
        operand) SQL Server takes an ORDER BY only with TOP or OFFSET."""
        first = self.query_term()
        terms = 1
        while self.keyword("UNION", "EXCEPT", "INTERSECT"):
            if self.take_keyword("UNION"):
                self.take_keyword("ALL")
            else:
                self.pos += 1
            self.query_term()
            terms += 1
        top = first.top and first.bare
        # TOP ... WITH TIES ties rows by the ORDER BY of its own SELECT (Msg 1062).
        ties = first.ties and first.bare
        if ties and (terms > 1 or not self.keyword("ORDER")):
            self.broken("TOP ... WITH TIES needs an ORDER BY (Msg 1062)")
        if terms > 1:
            first = first.of_set_operation()
        if not self.keyword("ORDER"):
            return first
        self.expect_keyword("ORDER")
        self.expect_keyword("BY")
        seen = set()
        while True:
            item = self.windows(True, self.order_item)
            # The server's rule is on columns (and positions); an expression may repeat.
            if item in seen and all(t == "." or t[0] not in "?@(" for t in item):
                self.broken("an ORDER BY names each column once (Msg 169)")
            seen.add(item)
            if (first.set_operation or first.distinct) and not first.lists(item):
                self.broken("an ORDER BY item of a SELECT DISTINCT or a set operation must be "
                            "in the select list (Msg 145, 104)")
            if not self.take_symbol(","):
                break
        offset = False
        if self.take_keyword("OFFSET"):
            if top and terms == 1:
                self.fail("TOP cannot stand beside OFFSET")
            offset = True
            self.row_count("OFFSET", 0)
            if not self.take_keyword("ROW", "ROWS"):
                self.fail("expected ROWS")
            if self.take_keyword("FETCH"):
                if not self.take_keyword("NEXT", "FIRST"):
                    self.fail("expected NEXT")
                self.row_count("FETCH", 1)
                if not self.take_keyword("ROW", "ROWS"):
                    self.fail("expected ROWS")
                self.expect_keyword("ONLY")
        if not statement and not offset and not (top and terms == 1):
            self.fail("ORDER BY in a subquery, derived table or set operand needs TOP or OFFSET")
        return first

    def row_count(self, clause, least):
        """A count of rows: a literal one must be a whole number of at least `least` (SQL Server
        refuses a negative TOP or OFFSET, Msg 1060 and 10742, and a FETCH of no rows, 10744)."""
        start = self.pos
        self.expression()
        literal = [t for k, t in self.tokens[start:self.pos] if k != "op" or t not in "()"]
        if len(literal) == 2 and literal[0] == "-" and self.tokens[self.pos - 1][0] == "number":
            self.broken(f"a negative {clause} count")
        if len(literal) == 1 and self.tokens[self.pos - 1][0] == "number":
            if float(literal[0]) < least:
                self.broken(f"a {clause} count below {least}")

    def percentage(self, count):
        """TOP (n) PERCENT: a literal n from 0 to 100 (Msg 1031); `count` its tokens."""
        literal = [(k, t) for k, t in count if k != "op" or t not in "()"]
        if len(literal) == 1 and literal[0][0] == "number" and float(literal[0][1]) > 100:
            self.broken("TOP ... PERCENT takes 0 to 100 (Msg 1031)")

    def order_item(self):
        """An ordering item; returns its expression's text. A constant orders nothing: SQL
        Server refuses an item of literals (Msg 408, and 1008 for a parameter), except a whole
        number, the position of a select-list item."""
        start = self.pos
        self.expression()
        end = self.pos
        item = self.tokens[start:end]
        ordinal = len(item) == 1 and item[0][0] == "number" and item[0][1].isdigit()
        if not ordinal and all(k in ("number", "string", "parameter", "op")
                               or (k == "word" and t.upper() == "NULL") for k, t in item):
            self.broken("an ORDER BY item of literals or parameters orders nothing "
                        "(Msg 408, 1008)")
        self.take_keyword("ASC", "DESC")
        return self.text_of(start, end)

    def group_item(self):
        start = self.pos
        self.expression()
        if self.holds(self.subqueries, start) or self.holds(self.aggregates, start):
            self.broken("a GROUP BY item holds no subquery or aggregate (Msg 144)")
        if not self.holds(self.columns, start):
            self.broken("a GROUP BY item needs a column (Msg 164)")
        return self.text_of(start, self.pos)

    def query_term(self):
        """The select list of the term's first SELECT; bare when the term is that SELECT."""
        if self.take_symbol("("):
            first = self.query_expression()
            self.expect_symbol(")")
            return first.nested()
        return self.query_specification()

    def query_specification(self):
        self.expect_keyword("SELECT")
        distinct = self.take_keyword("DISTINCT")
        if not distinct:
            self.take_keyword("ALL")
        top = False
        ties = False
        if self.take_keyword("TOP"):
            top = True
            self.expect_symbol("(")
            count = self.pos
            self.row_count("TOP", 0)
            count = self.tokens[count:self.pos]
            self.expect_symbol(")")
            if self.take_keyword("PERCENT"):
                self.percentage(count)
            if self.take_keyword("WITH"):
                if not self.take_keyword("TIES"):
                    self.fail("expected TIES")
                ties = True
        items = [self.windows(True, self.select_item)]
        while self.take_symbol(","):
            items.append(self.windows(True, self.select_item))
        select_list = SelectList(items, distinct, top)
        select_list.ties = ties
        if self.take_keyword("FROM"):
            self.table_source()
            while self.take_symbol(","):
                self.table_source()
        elif any(item.wildcard for item in items):
            self.broken("a SELECT without FROM has no columns for * (Msg 263)")
        if self.take_keyword("WHERE"):
            self.windows(False, self.search_condition)
        if self.take_keyword("GROUP"):
            self.expect_keyword("BY")
            groups = [self.windows(False, self.group_item)]
            while self.take_symbol(","):
                groups.append(self.windows(False, self.group_item))
            select_list.grouped_by(self, groups)
        if self.take_keyword("HAVING"):
            self.windows(False, self.search_condition)
        return select_list

    def select_item(self):
        """The item: its expression's text, its column's name (None when it has none), whether
        it is a wildcard."""
        if self.take_symbol("*"):
            return SelectItem((), None, True)
        start = self.pos
        if self.is_identifier():
            if self.attempt(lambda: self.multipart_name(allow_star=True)) and self.at_item_end():
                return SelectItem(self.text_of(start, self.pos), None, True)
            self.pos = start
        self.expression()
        expression = self.text_of(start, self.pos)
        name = None
        if self.take_keyword("AS") or self.is_identifier():
            name = self.text_of(self.pos, self.pos + 1)[0]
            self.identifier()
        elif all(k in ("word", "bracketed", "quoted") or t == "." for k, t in
                 self.tokens[start:self.pos]) and len(expression) % 2 == 1:
            name = expression[-1]  # a column is named by its last part
        return SelectItem(expression, name, False)

    def at_item_end(self):
        return self.symbol(",") or self.keyword("FROM", "WHERE", "UNION", "INTERSECT", "EXCEPT",
                                                "GROUP", "HAVING", "ORDER") or self.symbol(")") \
            or self.peek()[0] == "end"

    # --- common table expressions -----------------------------------------------------
    def with_clause(self):
        """After WITH: name [(columns)] AS (query), ... Each name once (Msg 252); as many
        columns as the query's first select list names (Msg 8158); a definition that refers to
        its own name is recursive: its members stand without parentheses of their own, joined at
        the top by UNION ALL (Msg 252, 246)."""
        names = set()
        while True:
            kind, text = self.peek()
            name = text.strip("[]").upper()
            self.identifier()
            if name in names:
                self.broken("a common table expression's name twice (Msg 252)")
            names.add(name)
            columns = None
            if self.take_symbol("("):
                columns = [self.peek()[1].upper()]
                self.identifier()
                while self.take_symbol(","):
                    columns.append(self.peek()[1].upper())
                    self.identifier()
                self.expect_symbol(")")
                if len(set(columns)) != len(columns):
                    self.broken("a column named twice in a common table expression (Msg 8156)")
            self.expect_keyword("AS")
            self.expect_symbol("(")
            start = self.pos
            first = self.query_expression()
            end = self.pos
            self.expect_symbol(")")
            if columns is not None and not any(item.wildcard for item in first.items) \
                    and len(first.items) != len(columns):
                self.broken("a common table expression's columns and its query's differ in "
                            "number (Msg 8158)")
            body = self.tokens[start:end]
            if any(k in ("word", "bracketed") and t.strip("[]").upper() == name for k, t in body):
                self.recursive_definition(body)
            if not self.take_symbol(","):
                return

    def query_option(self):
        """OPTION (MAXRECURSION n) at the end of a statement: n a literal from 0 to 32767
        (Msg 310)."""
        self.expect_symbol("(")
        self.expect_keyword("MAXRECURSION")
        kind, text = self.peek()
        if kind != "number" or not text.isdigit():
            self.fail("expected a number of levels")
        if int(text) > 32767:
            self.broken("MAXRECURSION past 32767 (Msg 310)")
        self.pos += 1
        self.expect_symbol(")")

    def recursive_definition(self, body):
        """A recursive definition: SELECT ... UNION ALL SELECT ..., the UNION ALL at its top
        level and no member in parentheses."""
        if body[0] != ("word", body[0][1]) or body[0][1].upper() != "SELECT":
            self.broken("a recursive common table expression's members stand without "
                        "parentheses (Msg 252)")
        depth = 0
        for i, (kind, text) in enumerate(body):
            if text == "(":
                depth += 1
            elif text == ")":
                depth -= 1
            elif depth == 0 and kind == "word" and text.upper() == "UNION":
                following = body[i + 1][1].upper() if i + 1 < len(body) else ""
                if following != "ALL":
                    self.broken("a recursive common table expression joins its members by "
                                "UNION ALL (Msg 252)")
                if i + 2 < len(body) and body[i + 2][1] == "(":
                    self.broken("a recursive common table expression's members stand without "
                                "parentheses (Msg 252)")
                return
        self.broken("a recursive common table expression has no top-level UNION ALL (Msg 252)")

    # --- table sources ------------------------------------------------------------------
    def table_source(self):
        self.table_primary()
        while True:
            join = self.join_keyword()
            if not join:
                break
            self.table_primary()
            self.join_condition(join)

    def join_condition(self, join):
        """ON and a condition, except after a CROSS JOIN or an APPLY, which take none."""
        if join in ("cross", "apply"):
            return
        self.expect_keyword("ON")
        self.windows(False, self.search_condition)

    def join_keyword(self):
        """False when no join follows; "cross" for CROSS JOIN, else True."""
        if self.take_keyword("JOIN"):
            return True
        start = self.pos
        if self.take_keyword("CROSS", "OUTER") and self.take_keyword("APPLY"):
            return "apply"
        self.pos = start
        if self.take_keyword("CROSS"):
            if not self.take_keyword("JOIN"):
                self.pos = start
                self.fail("expected JOIN")
            return "cross"
        if self.take_keyword("INNER"):
            pass
        elif self.take_keyword("LEFT", "RIGHT", "FULL"):
            self.take_keyword("OUTER")
        else:
            return False
        if not self.take_keyword("JOIN"):
            self.pos = start
            self.fail("expected JOIN")
        return True

    def table_primary(self):
        if self.take_symbol("("):
            if self.keyword("SELECT") or self.symbol("("):
                columns = self.attempt(self.derived_table_rest)
                if columns:
                    # Outside the attempt: a derived table it is, whatever its columns.
                    columns.name_columns(self)
                    return
            # Only a joined table may stand in parentheses on its own.
            self.table_primary()
            join = self.join_keyword()
            if not join:
                self.fail("parentheses around a table source hold a join")
            while join:
                self.table_primary()
                self.join_condition(join)
                join = self.join_keyword()
            self.expect_symbol(")")
            return
        self.multipart_name()
        self.alias(required=False)

    def derived_table_rest(self):
        columns = self.query_expression()
        self.expect_symbol(")")
        self.alias(required=True)
        return columns

    # --- conditions ---------------------------------------------------------------------
    def search_condition(self):
        self.and_condition()
        while self.take_keyword("OR"):
            self.and_condition()

    def and_condition(self):
        self.not_condition()
        while self.take_keyword("AND"):
            self.not_condition()

    def not_condition(self):
        self.take_keyword("NOT")
        self.predicate()

    def predicate(self):
        if self.symbol("("):
            if self.attempt(self.parenthesised_condition):
                return
        if self.take_keyword("EXISTS"):
            self.subquery()
            return
        self.expression()
        if self.take_keyword("IS"):
            self.take_keyword("NOT")
            self.expect_keyword("NULL")
            return
        negated = self.take_keyword("NOT")
        if self.take_keyword("BETWEEN"):
            self.between_bound()
            self.expect_keyword("AND")
            self.between_bound()
            return
        if self.take_keyword("LIKE"):
            self.expression()
            return
        if self.take_keyword("IN"):
            self.in_list()
            return
        if negated:
            self.fail("expected LIKE, IN or BETWEEN after NOT")
        kind, text = self.peek()
        if kind == "op" and text in ("=", "!=", "<>", "<", ">", "<=", ">=", "!<", "!>"):
            self.pos += 1
            self.expression()
            return
        self.fail("expected a comparison")

    def between_bound(self):
        if self.keyword("NULL") and not (self.peek(1)[0] == "op" and self.peek(1)[1] in "+-*/%"):
            self.broken("a NULL bound of BETWEEN is never true")
        self.expression()

    def parenthesised_condition(self):
        self.expect_symbol("(")
        self.search_condition()
        self.expect_symbol(")")
        # "(a) + 1 = 2" reads the parentheses as an expression, not as a condition.
        if self.peek()[0] == "op" and self.peek()[1] not in (")", ","):
            self.fail("an expression, not a condition")
        return True

    def in_list(self):
        self.expect_symbol("(")
        if self.keyword("SELECT") or self.symbol("("):
            start = self.pos
            if self.attempt(lambda: (self.one_column(self.query_expression()),
                                     self.expect_symbol(")"))):
                self.subqueries.add(start)
                return
        self.expression()
        while self.take_symbol(","):
            self.expression()
        self.expect_symbol(")")

    def subquery(self, value=False):
        """A query in parentheses; as a value (not after EXISTS) it selects one column."""
        start = self.pos
        self.expect_symbol("(")
        select_list = self.query_expression()
        self.expect_symbol(")")
        if value:
            self.one_column(select_list)
        self.subqueries.add(start)  # once it is one: "((a + b))" is tried as a subquery first
        return True

    def one_column(self, select_list):
        # A wildcard may stand for one column: only a list of several items is known to refuse.
        if len(select_list.items) > 1:
            self.broken("a subquery as a value or after IN selects one column (Msg 116)")

    # --- expressions --------------------------------------------------------------------
    def expression(self):
        self.term()
        while self.peek()[0] == "op" and self.peek()[1] in ("+", "-", "*", "/", "%"):
            self.pos += 1
            self.term()

    def term(self):
        self.primary()
        if self.take_keyword("COLLATE"):
            kind, text = self.peek()
            if kind != "word" or not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", text) \
                    or text.upper() in RESERVED:
                self.fail("expected a collation's name")
            self.pos += 1

    def case_expression(self):
        """CASE [input] WHEN test THEN result ... [ELSE result] END: a searched CASE tests
        conditions, a simple one compares its input with values."""
        self.expect_keyword("CASE")
        self.case_depth += 1
        try:
            if self.case_depth > CASE_NESTING:
                self.broken("CASE expressions nest at most 10 deep (Msg 125)")
            simple = not self.keyword("WHEN")
            if simple:
                self.expression()
            if not self.keyword("WHEN"):
                self.fail("expected WHEN")
            results = []
            while self.take_keyword("WHEN"):
                if simple:
                    self.expression()
                else:
                    self.search_condition()
                self.expect_keyword("THEN")
                results.append(self.null_result())
            if self.take_keyword("ELSE"):
                results.append(self.null_result())
            self.expect_keyword("END")
            if all(results):
                self.broken("a CASE needs a result other than NULL (Msg 8133)")
        finally:
            self.case_depth -= 1

    def null_result(self):
        """Reads a CASE's result; whether it is the NULL constant alone."""
        start = self.pos
        self.expression()
        return self.pos == start + 1 and self.tokens[start][1].upper() == "NULL"

    def primary(self):
        kind, text = self.peek()
        if self.keyword("CASE"):
            self.case_expression()
            return
        if kind == "op" and text in ("-", "+"):
            self.pos += 1
            self.term()
            return
        if kind == "number":
            self.numeric_fits(text)
            self.pos += 1
            return
        if kind in ("string", "parameter"):
            self.pos += 1
            return
        if self.take_keyword("NULL"):
            return
        if self.symbol("("):
            if self.keyword_after_paren("SELECT") or self.peek(1) == ("op", "("):
                if self.attempt(lambda: self.subquery(value=True)):
                    return
            self.expect_symbol("(")
            self.expression()
            self.expect_symbol(")")
            return
        if self.keyword("CONVERT", "TRY_CONVERT"):
            self.pos += 1
            self.expect_symbol("(")
            self.data_type()
            self.expect_symbol(",")
            self.expression()
            if self.take_symbol(","):
                if self.peek()[0] != "number":
                    self.fail("expected a style number")
                self.pos += 1
            self.expect_symbol(")")
            return
        if self.keyword("CAST", "TRY_CAST") and self.peek(1) == ("op", "("):
            self.pos += 2
            self.expression()
            self.expect_keyword("AS")
            self.data_type()
            self.expect_symbol(")")
            return
        if kind == "word" and text.upper() in NOT_LITERALS:
            self.broken("T-SQL has no Boolean literals")
        if kind == "word" and text.upper() in ("COALESCE", "NULLIF", "LEFT", "RIGHT") \
                and self.peek(1) == ("op", "("):
            self.pos += 1
            self.arguments()
            return
        start = self.pos
        self.multipart_name()
        if self.symbol("("):
            if self.pos == start + 1 and text.upper() in AGGREGATES:
                self.aggregates.add(start)
            if self.pos == start + 1 and text.upper() in DATE_PART_FUNCTIONS:
                self.date_part_arguments()
                return
            windowed = WINDOWED.get(text.upper()) if self.pos == start + 1 else None
            if windowed or text.upper() in AGGREGATES:
                distinct = self.windows(False, self.arguments)
            else:
                distinct = self.arguments()
            if self.take_keyword("OVER"):
                self.over(text.upper(), windowed, distinct)
        else:
            self.columns.add(start)

    def numeric_fits(self, text):
        if "e" in text.lower():
            return  # a float
        whole, _, fraction = text.partition(".")
        digits = len(whole.lstrip("0")) + len(fraction)
        if digits > NUMERIC_PRECISION:
            self.fail(f"a number of {digits} digits is out of numeric's range "
                      f"(precision {NUMERIC_PRECISION}); write a float with an exponent")

    def keyword_after_paren(self, word):
        kind, text = self.peek(1)
        return kind == "word" and text.upper() == word

    def date_part_arguments(self):
        self.expect_symbol("(")
        kind, text = self.peek()
        if kind != "word" or text.upper() not in DATE_PARTS:
            self.broken(f"a date function's first argument is a date part, not {text!r}")
        self.pos += 1
        while self.take_symbol(","):
            self.expression()
        self.expect_symbol(")")

    def arguments(self):
        """A call's arguments; whether DISTINCT goes before them."""
        self.expect_symbol("(")
        if self.take_symbol(")"):
            return False
        distinct = self.keyword("DISTINCT")
        if self.take_keyword("DISTINCT") and self.symbol("*"):
            self.fail("DISTINCT * is no argument (COUNT(DISTINCT *))")
        self.take_keyword("ALL")
        if self.take_symbol("*"):
            self.expect_symbol(")")
            return distinct
        self.expression()
        while self.take_symbol(","):
            self.expression()
        self.expect_symbol(")")
        return distinct

    # --- window functions ---------------------------------------------------------------
    def over(self, name, windowed, distinct):
        """OVER ([PARTITION BY ...] [ORDER BY ...] [ROWS | RANGE frame]) after a call."""
        if not windowed:
            self.broken(f"OVER after {name}, which takes none")
        if not self.windows_allowed:
            self.broken("a window function stands only in a select list or an ORDER BY "
                        "(Msg 4108, 4109)")
        if distinct:
            self.broken("DISTINCT with OVER (Msg 10759)")
        self.expect_symbol("(")
        if self.take_keyword("PARTITION"):
            self.expect_keyword("BY")
            self.windows(False, self.window_item, False)
            while self.take_symbol(","):
                self.windows(False, self.window_item, False)
        ordered = False
        if self.take_keyword("ORDER"):
            self.expect_keyword("BY")
            ordered = True
            self.windows(False, self.window_item, True)
            while self.take_symbol(","):
                self.windows(False, self.window_item, True)
        if windowed != "aggregate" and not ordered:
            self.broken(f"{name} needs an ORDER BY in its window (Msg 4112)")
        if self.keyword("ROWS", "RANGE"):
            unit = self.peek()[1].upper()
            self.pos += 1
            if windowed == "ranking":
                self.broken(f"{name} takes no window frame (Msg 10752)")
            if not ordered:
                self.broken("a window frame needs an ORDER BY (Msg 10756)")
            self.frame(unit)
        self.expect_symbol(")")

    def window_item(self, ordering):
        """A PARTITION BY or window ORDER BY item: an expression of more than constants
        (Msg 5309)."""
        start = self.pos
        self.expression()
        if all(k in ("number", "string", "parameter", "op") or (k == "word" and t.upper() == "NULL")
               for k, t in self.tokens[start:self.pos]):
            self.broken("a window's items are no constants (Msg 5309)")
        if ordering:
            self.take_keyword("ASC", "DESC")

    def frame(self, unit):
        """The frame after ROWS or RANGE: one bound up to the current row, or BETWEEN two; a
        bound's count an unsigned integer literal, never a parameter; RANGE only UNBOUNDED and
        CURRENT ROW (Msg 4194); no end before the start."""
        infinity = float("inf")

        def bound():
            if self.take_keyword("UNBOUNDED"):
                if self.take_keyword("PRECEDING"):
                    return -infinity
                self.expect_keyword("FOLLOWING")
                return infinity
            if self.take_keyword("CURRENT"):
                self.expect_keyword("ROW")
                return 0
            kind, text = self.peek()
            if kind != "number" or not text.isdigit():
                self.fail("expected a window frame bound")
            self.pos += 1
            if unit == "RANGE":
                self.broken("RANGE takes only UNBOUNDED and CURRENT ROW (Msg 4194)")
            if self.take_keyword("PRECEDING"):
                return -int(text)
            self.expect_keyword("FOLLOWING")
            return int(text)

        if self.take_keyword("BETWEEN"):
            start = bound()
            self.expect_keyword("AND")
            end = bound()
            if start == infinity or end == -infinity or end < start:
                self.broken("a window frame ends before it starts")
        elif bound() > 0:
            self.broken("a window frame of one bound starts no later than the current row")

    def data_type(self):
        kind, text = self.peek()
        if kind != "word" or text.upper() not in DATA_TYPES:
            self.broken("not one of SQL Server's data types")
        self.pos += 1
        takes = DATA_TYPES[text.upper()]
        if not self.take_symbol("("):
            return
        if takes is None:
            self.broken(f"{text} takes no length or precision")
        what, most, max_ok = takes
        if max_ok and self.take_keyword("MAX"):
            self.expect_symbol(")")
            return
        size = self.whole_number()
        least = 0 if what == "fraction" else 1
        if not least <= size <= most:
            self.broken(f"{text} takes {least} to {most}")
        if what == "precision" and self.take_symbol(","):
            if self.whole_number() > size:
                self.broken("a scale greater than the precision")
        self.expect_symbol(")")

    def whole_number(self):
        kind, text = self.peek()
        if kind != "number" or not text.isdigit():
            self.fail("expected a whole number")
        self.pos += 1
        return int(text)


class SelectItem:
    def __init__(self, expression, name, wildcard):
        self.expression = expression
        self.name = name
        self.wildcard = wildcard


class SelectList:
    """The select list of one SELECT: what an ORDER BY over it may name, and the columns it
    gives a derived table."""

    def __init__(self, items, distinct, top):
        self.items = items
        self.distinct = distinct
        self.top = top
        self.ties = False  # TOP ... WITH TIES
        self.bare = True  # the term is this SELECT, not a parenthesised query expression
        self.set_operation = False  # the first of several terms

    def nested(self):
        inner = SelectList(self.items, self.distinct, self.top)
        inner.bare = False
        inner.set_operation = self.set_operation
        return inner

    def of_set_operation(self):
        first = self.nested()
        first.bare = self.bare
        first.set_operation = True
        return first

    def lists(self, expression):
        """Whether an ORDER BY item's expression is one of the select list's (a wildcard may
        hold any column; a column may be named by its last part or the item's alias)."""
        for item in self.items:
            if item.wildcard or item.expression == expression:
                return True
            if len(expression) in (1, 3, 5, 7) and item.name is not None \
                    and expression[-1].upper() == item.name.upper():
                return True
        return False

    def grouped_by(self, parser, groups):
        """A select-list expression that is a GROUP BY item but for its parameters is no GROUP
        BY item to the server: each parameter is a value of its own (Msg 8120). Read with
        literals_unbound (differs_only_in_values), a literal is a value like a parameter."""
        values = ("?", "@") + (("'", "N'") if parser.literals_unbound else ())

        def unbound(text):
            return tuple("?" if t.startswith(values) or (parser.literals_unbound and t[0].isdigit())
                         else t for t in text)
        for item in self.items:
            if item.wildcard or item.expression in groups:
                continue
            if any(unbound(item.expression) == unbound(g) for g in groups):
                parser.broken("a select-list expression matches a GROUP BY item only with other "
                              "parameters (Msg 8120)")

    def name_columns(self, parser):
        """A derived table's columns each have a name, once (Msg 8155, 8156)."""
        names = set()
        for position, item in enumerate(self.items, 1):
            if item.wildcard:
                continue
            if item.name is None:
                parser.broken(f"a column of a derived table has no name (Msg 8155): column "
                              f"{position}")
            if item.name.upper() in names:
                parser.broken(f"a derived table names a column twice (Msg 8156): {item.name}")
            names.add(item.name.upper())


def differs_only_in_values(text):
    """Whether a select-list expression of the statement differs from a GROUP BY item only in
    its literals: the client grouped by another expression than it selected, whatever the
    statement's parameters are."""
    parser = Parser(text, literals_unbound=True)
    try:
        parser.query_expression(statement=True)
    except RuleBroken as refusal:
        return "Msg 8120" in str(refusal)
    except Refused:
        pass
    return False


def check_parameters(tokens):
    parameters = [t for k, t in tokens if k == "parameter"]
    kinds = {p == "?" for p in parameters}
    if len(kinds) > 1:
        raise Refused("a statement takes ? or @name parameters, not both")
    count = len(parameters) if "?" in parameters else len(set(p.upper() for p in parameters))
    if count > MAX_PARAMETERS:
        raise Refused(f"{count} parameters: SQL Server takes at most {MAX_PARAMETERS} "
                      f"(Msg 8003)")


def check_statement(text):
    """Raises Refused unless text is one complete SELECT statement, or one write (tsql_writes)."""
    parser = Parser(text)
    if tsql_writes.is_write(parser):
        tsql_writes.write_statement(parser)
    else:
        if parser.take_keyword("WITH"):
            parser.with_clause()
        parser.query_expression(statement=True)
        if parser.take_keyword("OPTION"):
            parser.query_option()
    parser.finish()
    check_parameters(parser.tokens)


FRAGMENT_RULES = {
    "condition": lambda p: p.windows(False, p.search_condition),
    "select item": lambda p: p.select_item(),
    "table source": lambda p: p.table_source(),
    "order item": lambda p: p.order_item(),
}


def check_fragment(text):
    """Raises Refused unless text is a statement, or a whole search condition, select-list
    item or table source, the places where the library's fragments are meant to stand."""
    reasons = []
    for name, rule in [("statement", None)] + list(FRAGMENT_RULES.items()):
        try:
            if rule is None:
                check_statement(text)
            else:
                parser = Parser(text)
                rule(parser)
                parser.finish()
            return name
        except Refused as refusal:
            reasons.append(f"as a {name}: {refusal}")
    raise Refused("; ".join(reasons))


def main():
    failures = 0
    for line in sys.stdin:
        line = line.rstrip("\r\n")
        if not line.strip():
            continue
        try:
            check_statement(line)
        except Refused as refusal:
            failures += 1
            print(f"not valid T-SQL: {line}\n    {refusal}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
