"""The writes for the T-SQL recogniser (tsql.py): INSERT, UPDATE, DELETE and MERGE as the library
writes them, with their OUTPUT clauses, following the documented grammar of each and refusing
what SQL Server refuses: a column named twice in an INSERT's list or an UPDATE's SET (Msg 264,
353), a row of VALUES with another count of values than the columns (Msg 109, 110), more than
1,000 rows in one VALUES list (Msg 10738), an INSERT ... SELECT of another count of columns
(Msg 120, 121), a SET column of another table than the target, INSERTED where the statement
inserts nothing and DELETED where it deletes nothing (Msg 4104), $action outside a MERGE
(Msg 4104), and a MERGE without its closing semicolon (Msg 10713)."""

WRITES = ("INSERT", "UPDATE", "DELETE", "MERGE")
# SQL Server's limit on the rows of one VALUES list.
MOST_ROWS = 1000


def is_write(parser):
    return parser.keyword(*WRITES)


def name_text(parser, start):
    return tuple(t.upper() for _, t in parser.tokens[start:parser.pos])


def column_list(parser):
    """( name, ... ): refuses a name twice (columns compare without regard to case)."""
    parser.expect_symbol("(")
    names = []
    while True:
        start = parser.pos
        parser.identifier()
        name = name_text(parser, start)
        if name in names:
            parser.broken("a column is named twice in a column list (Msg 264)")
        names.append(name)
        if not parser.take_symbol(","):
            break
    parser.expect_symbol(")")
    return len(names)


def values_rows(parser, columns):
    """VALUES (row), ...: each row of `columns` values (None: as many as the first), at most
    1,000 rows."""
    parser.expect_keyword("VALUES")
    rows = 0
    while True:
        parser.expect_symbol("(")
        count = 1
        parser.expression()
        while parser.take_symbol(","):
            parser.expression()
            count += 1
        parser.expect_symbol(")")
        if columns is None:
            columns = count
        elif count != columns:
            parser.broken("a row of VALUES has as many values as there are columns (Msg 109, 110)")
        rows += 1
        if rows > MOST_ROWS:
            parser.broken("a VALUES list takes at most 1000 rows (Msg 10738)")
        if not parser.take_symbol(","):
            return columns


def output_item(parser, sees):
    kind, text = parser.peek()
    if kind == "action":
        if "ACTION" not in sees:
            parser.broken("$action stands only in the OUTPUT of a MERGE (Msg 4104)")
        parser.pos += 1
        return
    word = text.upper() if kind == "word" else ""
    if word not in ("INSERTED", "DELETED") or parser.peek(1) != ("op", "."):
        parser.fail("an OUTPUT item is INSERTED.column, DELETED.column or $action")
    if word not in sees:
        parser.broken(f"{word} has no rows in this statement (Msg 4104)")
    parser.pos += 2
    if not parser.take_symbol("*"):
        parser.identifier()


def output_clause(parser, sees):
    """[OUTPUT items INTO table] [OUTPUT items]."""
    into_done = False
    while parser.take_keyword("OUTPUT"):
        output_item(parser, sees)
        while parser.take_symbol(","):
            output_item(parser, sees)
        if parser.take_keyword("INTO"):
            if into_done:
                parser.fail("one OUTPUT ... INTO, before the plain OUTPUT")
            into_done = True
            kind, text = parser.peek()
            if kind == "parameter" and text != "?":
                # A table variable, which the tokens took for a parameter.
                parser.tokens[parser.pos] = ("word", text)
                parser.pos += 1
            else:
                parser.multipart_name()
            continue
        return


def set_items(parser, target):
    """col = expression, ...: each column of the target (qualified by it, or not at all), once."""
    seen = []
    while True:
        start = parser.pos
        parser.multipart_name()
        parts = [t for t in name_text(parser, start) if t != "."]
        if len(parts) > 1 and target is not None and tuple(parts[:-1]) != target[-1:]:
            parser.broken("a SET column belongs to the target of the statement")
        if parts[-1] in seen:
            parser.broken("a column is set twice (Msg 264)")
        seen.append(parts[-1])
        parser.expect_symbol("=")
        parser.expression()
        if not parser.take_symbol(","):
            return


def target_name(parser):
    start = parser.pos
    parser.multipart_name()
    return tuple(t for t in name_text(parser, start) if t != ".")


def from_and_where(parser):
    if parser.take_keyword("FROM"):
        parser.table_source()
        while parser.take_symbol(","):
            parser.table_source()
    if parser.take_keyword("WHERE"):
        parser.search_condition()


def insert_statement(parser):
    parser.expect_keyword("INSERT")
    parser.expect_keyword("INTO")
    parser.multipart_name()
    columns = column_list(parser)
    output_clause(parser, {"INSERTED"})
    if parser.keyword("VALUES"):
        values_rows(parser, columns)
        return
    selected = parser.query_expression(statement=True)
    if not any(item.wildcard for item in selected.items) and len(selected.items) != columns:
        parser.broken("the query of INSERT ... SELECT selects as many columns as the list "
                      "names (Msg 120, 121)")


def update_statement(parser):
    parser.expect_keyword("UPDATE")
    target = target_name(parser)
    parser.expect_keyword("SET")
    set_items(parser, target)
    output_clause(parser, {"INSERTED", "DELETED"})
    from_and_where(parser)


def delete_statement(parser):
    parser.expect_keyword("DELETE")
    parser.take_keyword("FROM")
    target_name(parser)
    output_clause(parser, {"DELETED"})
    from_and_where(parser)


def merge_source(parser):
    """A table, a derived table, or (VALUES (...), ...) AS alias (columns)."""
    following = parser.peek(1)
    if parser.symbol("(") and following[0] == "word" and following[1].upper() == "VALUES":
        parser.expect_symbol("(")
        count = values_rows(parser, None)
        parser.expect_symbol(")")
        parser.take_keyword("AS")
        parser.identifier()
        if column_list(parser) != count:
            parser.broken("a VALUES table names as many columns as its rows have values")
        return
    parser.table_source()


def merge_statement(parser):
    parser.expect_keyword("MERGE")
    parser.take_keyword("INTO")
    target = target_name(parser)
    if parser.take_keyword("WITH"):
        parser.expect_symbol("(")
        parser.expect_keyword("HOLDLOCK")
        parser.expect_symbol(")")
    # USING is no reserved word, so it reads as a name: a target without an alias meets it next.
    if parser.take_keyword("AS") or (parser.is_identifier() and not parser.keyword("USING")):
        start = parser.pos
        parser.identifier()
        target = name_text(parser, start)
    parser.expect_keyword("USING")
    merge_source(parser)
    parser.expect_keyword("ON")
    parser.search_condition()
    clauses = 0
    while parser.take_keyword("WHEN"):
        clauses += 1
        matched = not parser.take_keyword("NOT")
        parser.expect_keyword("MATCHED")
        by_source = False
        if not matched and parser.take_keyword("BY"):
            by_source = parser.take_keyword("SOURCE")
            if not by_source:
                parser.expect_keyword("TARGET")
        if parser.take_keyword("AND"):
            parser.search_condition()
        parser.expect_keyword("THEN")
        if matched or by_source:
            if parser.take_keyword("DELETE"):
                continue
            parser.expect_keyword("UPDATE")
            parser.expect_keyword("SET")
            set_items(parser, target)
        else:
            parser.expect_keyword("INSERT")
            columns = column_list(parser)
            values = values_rows(parser, columns)
            if values != columns:
                parser.broken("a MERGE's INSERT has one row of as many values as columns")
    if clauses == 0:
        parser.fail("a MERGE needs a WHEN clause")
    output_clause(parser, {"INSERTED", "DELETED", "ACTION"})
    if not parser.take_symbol(";"):
        parser.broken("a MERGE statement ends with a semicolon (Msg 10713)")


def write_statement(parser):
    """Reads one write, from its first word."""
    word = parser.peek()[1].upper()
    {"INSERT": insert_statement, "UPDATE": update_statement, "DELETE": delete_statement,
     "MERGE": merge_statement}[word](parser)
