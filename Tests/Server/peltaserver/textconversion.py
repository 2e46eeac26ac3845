"""SQLite keeps text that names no number of its own syntax as text, whatever the column's type:
text written to a timestamp column would stay text, and so would INFINITY or abc written to a
double column; CAST to timestamp would read a number from the start of the text. The server
stores and casts text as a database with these types does, as the value it names:
- triggers on every timestamp and numeric column replace such text right after the row is
  written, or abort the statement, and with it every row it wrote, when the text names no value
  of the column's type;
- CAST(x AS timestamp) is run as a function that does the same.
SQLite reads text for a float or double column itself (the column's REAL affinity), before any
trigger sees it, and not always exactly: 7.036870839547745e+177 becomes 7.0368708395477446e+177.
While a statement runs, the server knows the texts it carries, its string arguments and quoted
literals, that SQLite misreads; a trigger on each float and double column puts the double the
text names in place of a misreading written there (also of a number that happens to equal it)."""

import contextlib
import itertools
import math
import re

from . import catalog, numbertext, servertypes, sqltext, timestamptext, wire

_STORE = "_pelta_store_text"
_CAST = "_pelta_cast_timestamp"
_REREAD = "_pelta_reread_double"
_TRIGGER_PREFIX = "_pelta_text_"
# Starts the message of a trigger's abort; the column name follows.
_REFUSED = "_pelta_text_refused "
# What SQLite reports when a function of this program raises.
_FUNCTION_RAISED = "user-defined function raised exception"

# The column types whose text is converted, and the value a text names for each (None: none).
# One type a line.
_CONVERSIONS = {
    "timestamp": timestamptext.epoch_millis,
    "byte": numbertext.decimal,
    "short": numbertext.decimal,
    "integer": numbertext.decimal,
    "long": numbertext.decimal,
    "float": numbertext.floating,
    "double": numbertext.floating,
}

# The column types whose text SQLite reads as a double itself.
_DOUBLES = {"float", "double"}

_TRIGGER = """CREATE TRIGGER {schema}.{name} AFTER {event} ON {table}
WHEN typeof(NEW.{column}) = 'text' BEGIN
  SELECT RAISE(ABORT, '{refused}') WHERE {function}('{type}', NEW.{column}) IS NULL;
  UPDATE {table} SET {column} = {function}('{type}', NEW.{column}) WHERE {row};
END"""

_REREAD_TRIGGER = """CREATE TRIGGER {schema}.{name} AFTER {event} ON {table}
WHEN typeof(NEW.{column}) = 'real' AND {function}(NEW.{column}) IS NOT NULL BEGIN
  UPDATE {table} SET {column} = {function}(NEW.{column}) WHERE {row};
END"""


class TextConversion:
    """The text conversions of one connection. Its statements run one at a time, so the text
    refused last is that of the statement that failed."""

    def __init__(self, conn):
        self._conn = conn
        self._refused = None
        self._misread = {}
        conn.create_function(_STORE, 2, self._store, deterministic=True)
        conn.create_function(_CAST, 1, self._cast, deterministic=True)
        conn.create_function(_REREAD, 1, self._reread)

    @contextlib.contextmanager
    def reading(self, sql, args):
        """Runs the statement's body knowing the texts it carries that SQLite misreads."""
        texts = [value for value in args if isinstance(value, str)] + sqltext.string_literals(sql)
        self._misread = self._misreadings(texts)
        try:
            yield
        finally:
            self._misread = {}

    def _misreadings(self, texts):
        """SQLite's reading -> the double the text names, of each text where they differ."""
        found = {}
        for text in texts:
            named = numbertext.floating(text)
            if named is None or not math.isfinite(named):
                continue
            read = self._conn.execute("SELECT CAST(? AS REAL)", (text,)).fetchone()[0]
            if read != named:
                found[read] = named
        return found

    def _reread(self, value):
        return self._misread.get(value)

    def _store(self, type_name, text):
        value = _CONVERSIONS[type_name](text)
        if value is None:
            self._refused = (text, type_name)
        return value

    def _cast(self, value):
        if not isinstance(value, str):
            return value
        if re.fullmatch(r"[+-]?[0-9]+", value):
            return int(value)
        millis = self._store("timestamp", value)
        if millis is None:
            raise ValueError(value)
        return millis

    @staticmethod
    def rewrite(sql):
        """The statement with its casts to timestamp calling the cast function."""
        return sqltext.replace_casts(sql, _is_timestamp, _CAST)

    def error(self, message):
        """The server's error for a SQLite error message that a conversion raised, else None."""
        refused, self._refused = self._refused, None
        if message.startswith(_REFUSED):
            return wire.refusal(*refused, message[len(_REFUSED):])
        if message == _FUNCTION_RAISED and refused is not None:
            return wire.refusal(*refused)
        return None

    def drop_triggers(self):
        """Drops every trigger, which SQLite would otherwise keep an ALTER TABLE from changing
        or dropping its column."""
        for schema in map(catalog.quote, _schemas(self._conn)):
            names = self._conn.execute(
                "SELECT name FROM %s.sqlite_master WHERE type = 'trigger' "
                "AND substr(name, 1, ?) = ?" % schema, (len(_TRIGGER_PREFIX), _TRIGGER_PREFIX))
            for (name,) in names.fetchall():
                self._conn.execute("DROP TRIGGER %s.%s" % (schema, catalog.quote(name)))

    def create_triggers(self):
        """Creates the triggers of every converted column there is now."""
        for schema in _schemas(self._conn):
            made = 0
            for table, kind in catalog.objects(self._conn, schema):
                if kind != "table":
                    continue
                columns, row = _converted_columns(self._conn, schema, table)
                for column, type_name in columns:
                    for (trigger, function), event in itertools.product(
                            _triggers(type_name), ("INSERT", "UPDATE OF %s" % catalog.quote(column))):
                        made += 1
                        self._conn.execute(trigger.format(
                            schema=catalog.quote(schema), event=event, row=row,
                            name=catalog.quote(_TRIGGER_PREFIX + str(made)),
                            table=catalog.quote(table), column=catalog.quote(column),
                            refused=(_REFUSED + column).replace("'", "''"), function=function,
                            type=type_name))


def _triggers(type_name):
    """The triggers of a converted column of the type, each with the function it calls."""
    rereads = [(_REREAD_TRIGGER, _REREAD)] if type_name in _DOUBLES else []
    return [(_TRIGGER, _STORE)] + rereads


def _schemas(conn):
    """The schemas whose tables a statement may write: the catalog is the server's own."""
    return [row[1] for row in conn.execute("PRAGMA database_list") if row[1] != catalog.SCHEMA_NAME]


def _converted_type(decl):
    """The name of the declared type when its text is converted, else None."""
    column_type = servertypes.from_declaration(decl)
    return column_type.name if column_type is not None and column_type.name in _CONVERSIONS else None


def _is_timestamp(type_text):
    return _converted_type(type_text) == "timestamp"


def _converted_columns(conn, schema, table):
    """(column, type name) of the table's converted columns, and the condition that finds the row
    a trigger fired for: its rowid, or its primary key in a table without rowid."""
    target = "%s.%%s(%s)" % (catalog.quote(schema), catalog.quote(table))
    info = conn.execute("PRAGMA " + target % "table_info").fetchall()
    typed = [(name, _converted_type(decl)) for _, name, decl, _, _, _ in info]
    columns = [(name, type_name) for name, type_name in typed if type_name is not None]
    without_rowid = conn.execute("PRAGMA " + target % "table_list").fetchone()[4]
    if not without_rowid:
        return columns, "rowid = NEW.rowid"
    key = [catalog.quote(name) for _, name, _, _, _, pk in sorted(info, key=lambda c: c[5]) if pk]
    return columns, " AND ".join("%s IS NEW.%s" % (name, name) for name in key)
