"""A strict recogniser for the T-SQL that the library writes: SELECT statements with their
table sources, joins (CROSS JOIN too), unions, INTERSECT and EXCEPT, DISTINCT, TOP, GROUP BY,
HAVING, ORDER BY with OFFSET and FETCH, search conditions (BETWEEN, EXISTS, NOT), expressions,
function calls and CONVERT.

Compiled statements carry parameters where values stand: "?" (positional) or "@name" (named);
both are accepted as values and nowhere else.

It follows the documented grammar of SQL Server's SELECT and refuses what the server refuses:
reserved keywords used as names unless bracketed, a derived table without an alias, a bare
statement where a parenthesised subquery must stand, parentheses around a single table source,
the words true and false, which are no literals in T-SQL, a number of more than 38 digits
without an exponent, which the server reads as numeric and cannot hold, an ORDER BY in a
subquery, derived table or set operand without TOP or OFFSET, and TOP beside OFFSET. It checks form only,
never whether tables or columns exist.

    python3 tsql.py < lines      one statement per line; prints each refusal, exits 1 on any
"""

import re
import sys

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
# Names that parse as columns but stand where the writer meant a Boolean value.
NOT_LITERALS = {"TRUE", "FALSE"}
# The precision of numeric, the type of a literal of digits (and a point) without an exponent.
NUMERIC_PRECISION = 38

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<string>N?'(?:[^']|'')*')
  | (?P<parameter>\?|@[A-Za-z_][A-Za-z0-9_]*)
  | (?P<number>\d+(?:\.\d*)?(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)
  | (?P<bracketed>\[(?:[^\]]|\]\])+\])
  | (?P<quoted>"(?:[^"]|"")+")
  | (?P<word>[A-Za-z_@\#][A-Za-z0-9_@\#$]*)
  | (?P<op><=|>=|!=|<>|!<|!>|[=<>+\-*/%(),.])
""", re.VERBOSE)


class Refused(Exception):
    pass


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
    def __init__(self, text):
        self.tokens = tokenize(text)
        self.pos = 0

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

    def fail(self, what):
        kind, text = self.peek()
        raise Refused(f"{what} near {text or 'the end'!r} (token {self.pos + 1})")

    def attempt(self, rule):
        """Runs a rule; on refusal rewinds and returns None."""
        start = self.pos
        try:
            return rule()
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
        """A query expression and its ORDER BY. Outside the statement's top (a subquery, a
        derived table, a set operand) SQL Server takes an ORDER BY only with TOP or OFFSET."""
        top = self.query_term()
        terms = 1
        while self.keyword("UNION", "EXCEPT", "INTERSECT"):
            if self.take_keyword("UNION"):
                self.take_keyword("ALL")
            else:
                self.pos += 1
            self.query_term()
            terms += 1
        if not self.keyword("ORDER"):
            return
        self.expect_keyword("ORDER")
        self.expect_keyword("BY")
        self.order_item()
        while self.take_symbol(","):
            self.order_item()
        offset = False
        if self.take_keyword("OFFSET"):
            if top and terms == 1:
                self.fail("TOP cannot stand beside OFFSET")
            offset = True
            self.expression()
            if not self.take_keyword("ROW", "ROWS"):
                self.fail("expected ROWS")
            if self.take_keyword("FETCH"):
                if not self.take_keyword("NEXT", "FIRST"):
                    self.fail("expected NEXT")
                self.expression()
                if not self.take_keyword("ROW", "ROWS"):
                    self.fail("expected ROWS")
                self.expect_keyword("ONLY")
        if not statement and not offset and not (top and terms == 1):
            self.fail("ORDER BY in a subquery, derived table or set operand needs TOP or OFFSET")

    def order_item(self):
        self.expression()
        self.take_keyword("ASC", "DESC")

    def query_term(self):
        """Whether the term is a SELECT with TOP."""
        if self.take_symbol("("):
            self.query_expression()
            self.expect_symbol(")")
            return False
        return self.query_specification()

    def query_specification(self):
        self.expect_keyword("SELECT")
        self.take_keyword("ALL", "DISTINCT")
        top = False
        if self.take_keyword("TOP"):
            top = True
            self.expect_symbol("(")
            self.expression()
            self.expect_symbol(")")
        self.select_item()
        while self.take_symbol(","):
            self.select_item()
        if self.take_keyword("FROM"):
            self.table_source()
            while self.take_symbol(","):
                self.table_source()
        if self.take_keyword("WHERE"):
            self.search_condition()
        if self.take_keyword("GROUP"):
            self.expect_keyword("BY")
            self.expression()
            while self.take_symbol(","):
                self.expression()
        if self.take_keyword("HAVING"):
            self.search_condition()
        return top

    def select_item(self):
        if self.take_symbol("*"):
            return
        start = self.pos
        if self.is_identifier():
            if self.attempt(lambda: self.multipart_name(allow_star=True)) and self.at_item_end():
                return
            self.pos = start
        self.expression()
        if self.take_keyword("AS"):
            self.identifier()
        elif self.is_identifier():
            self.identifier()

    def at_item_end(self):
        return self.symbol(",") or self.keyword("FROM", "WHERE", "UNION", "INTERSECT", "EXCEPT",
                                                "GROUP", "HAVING", "ORDER") or self.symbol(")") \
            or self.peek()[0] == "end"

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
        """ON and a condition, except after a CROSS JOIN, which takes none."""
        if join == "cross":
            return
        self.expect_keyword("ON")
        self.search_condition()

    def join_keyword(self):
        """False when no join follows; "cross" for CROSS JOIN, else True."""
        if self.take_keyword("JOIN"):
            return True
        start = self.pos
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
                derived = self.attempt(self.derived_table_rest)
                if derived:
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
        self.query_expression()
        self.expect_symbol(")")
        self.alias(required=True)
        return True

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
            self.expression()
            self.expect_keyword("AND")
            self.expression()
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
            if self.attempt(lambda: (self.query_expression(), self.expect_symbol(")"))):
                return
        self.expression()
        while self.take_symbol(","):
            self.expression()
        self.expect_symbol(")")

    def subquery(self):
        self.expect_symbol("(")
        self.query_expression()
        self.expect_symbol(")")
        return True

    # --- expressions --------------------------------------------------------------------
    def expression(self):
        self.term()
        while self.peek()[0] == "op" and self.peek()[1] in ("+", "-", "*", "/", "%"):
            self.pos += 1
            self.term()

    def term(self):
        kind, text = self.peek()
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
                if self.attempt(self.subquery):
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
            self.expect_symbol(")")
            return
        if kind == "word" and text.upper() in NOT_LITERALS:
            self.fail("T-SQL has no Boolean literals")
        if kind == "word" and text.upper() in ("COALESCE", "NULLIF", "LEFT", "RIGHT") \
                and self.peek(1) == ("op", "("):
            self.pos += 1
            self.arguments()
            return
        self.multipart_name()
        if self.symbol("("):
            self.arguments()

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

    def arguments(self):
        self.expect_symbol("(")
        if self.take_symbol(")"):
            return
        self.take_keyword("DISTINCT", "ALL")
        if self.take_symbol("*"):
            self.expect_symbol(")")
            return
        self.expression()
        while self.take_symbol(","):
            self.expression()
        self.expect_symbol(")")

    def data_type(self):
        self.identifier()
        if self.take_symbol("("):
            if not self.take_keyword("MAX"):
                if self.peek()[0] != "number":
                    self.fail("expected a length")
                self.pos += 1
                if self.take_symbol(","):
                    self.pos += 1
            self.expect_symbol(")")


def check_statement(text):
    """Raises Refused unless text is one complete SELECT statement."""
    parser = Parser(text)
    parser.query_expression(statement=True)
    parser.finish()


FRAGMENT_RULES = {
    "condition": lambda p: p.search_condition(),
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
