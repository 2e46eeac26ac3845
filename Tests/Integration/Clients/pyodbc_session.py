"""A short pyodbc session against a data source of the driver; prints what it read as JSON.
Usage: pyodbc_session.py <data source> <JSON list of sample tables> <JSON list of statements the
server answers with a long error>"""

import datetime
import json
import math
import random
import struct
import sys

import pyodbc

MANY_ROWS = [(1, "one", 0.5), (2, "tw\u00f6", 1.25), (3, None, None)]

# bytes go to the driver as SQL_C_BINARY buffers bound to the parameters it describes as text.
MANY_BYTES = [(1, b"hello world!"), (2, b"ABC"), (3, "h\u00e9".encode())]

# Doubles that only read back exactly in their shortest round-trip text: each is sent as a
# parameter and written as a literal, and both must come back bit for bit.
EXACT_DOUBLES = [1 / 3, 0.1, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
                 3.4028234663852886e38, 9007199254740993.0, 0.30000000000000004, 3.141592653589793,
                 123456789.12345678, 2.5]

OBJECT_TEXT = '{"id":123456789012345678901234567890,"r":0.30000000000000004,"n":-18446744073709551617}'
ARRAY_TEXT = '[18446744073709551615,-9223372036854775808,1e+300]'

# Datetimes with milliseconds, one before 1970, written by each way of executemany.
DATETIMES = [datetime.datetime(2024, 1, 2, 3, 4, 5, 123000), datetime.datetime(1969, 12, 31, 23, 59, 59, 999000)]
DATETIME_WAYS = ["fast_executemany", "executemany", "setinputsizes"]

# 100,000 characters, some outside Latin-1: far past what pyodbc binds whole by default.
LONG_TEXT = ("long text \u00fc\u20ac " * 8000)[:100000]


def exact_doubles(cursor):
    cursor.execute("create table pyodbc_exact (n integer, by_parameter double, by_literal double)")
    for n, value in enumerate(EXACT_DOUBLES):
        cursor.execute("insert into pyodbc_exact values (?, ?, %r)" % (value,), n, value)
    cursor.execute("select by_parameter, by_literal from pyodbc_exact order by n")
    read = [[repr(value) for value in row] for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_exact")
    return {"sent": [repr(value) for value in EXACT_DOUBLES], "read": read}


# Whole doubles, which have no point or exponent in their shortest text: from a small one to
# ones beyond 64 bits, each sent alone and read back as a double.
WHOLE_DOUBLES = [100.0, -0.0, -71967849672252030976.0, 2.0 ** 63, 1e22]


def whole_doubles(cursor):
    """What each whole double reads back as, or the SQLSTATE of the error it got."""
    read = []
    for value in WHOLE_DOUBLES:
        try:
            read.append(repr(cursor.execute("select ?", value).fetchone()[0]))
        except pyodbc.Error as error:
            read.append(error.args[0])
    return read


def random_doubles(cursor):
    """Doubles of any bits (a fixed seed: always the same ones) after the whole ones, written by
    plain executemany, which binds each float as a double, and by fast_executemany, which binds
    them to the text parameters the driver describes: per way, what differs when read back, or
    the error that stopped it."""
    generator = random.Random(52)
    sent = [value for value in WHOLE_DOUBLES if value != 0]
    while len(sent) < 3000:
        value = struct.unpack("<d", struct.pack("<Q", generator.getrandbits(64)))[0]
        if math.isfinite(value):
            sent.append(value)
    report = {}
    for fast in (False, True):
        cursor.execute("create table pyodbc_random (n integer, d double)")
        cursor.fast_executemany = fast
        try:
            cursor.executemany("insert into pyodbc_random values (?, ?)", list(enumerate(sent)))
            read = [row[0] for row in cursor.execute("select d from pyodbc_random order by n").fetchall()]
            differing = [[value.hex(), back.hex()] for value, back in zip(sent, read) if value.hex() != back.hex()]
            outcome = {"read": len(read), "differing": differing[:10]}
        except pyodbc.Error as error:
            outcome = {"error": str(error)}
        finally:
            cursor.fast_executemany = False
            cursor.execute("drop table pyodbc_random")
        report["fast_executemany" if fast else "executemany"] = outcome
    return report


def fast_doubles(cursor):
    """Doubles through fast_executemany, which binds them to the text parameters the driver
    describes: the text must read back as the same double."""
    cursor.execute("create table pyodbc_fast (n integer, d double)")
    cursor.fast_executemany = True
    cursor.executemany("insert into pyodbc_fast values (?, ?)", list(enumerate(EXACT_DOUBLES)))
    cursor.fast_executemany = False
    cursor.execute("select d from pyodbc_fast order by n")
    read = [repr(row[0]) for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_fast")
    return read


def byte_texts(cursor):
    """bytes through fast_executemany are the text, byte for byte; bytes that are no UTF-8 text
    are refused."""
    cursor.execute("create table pyodbc_bytes (n integer, label string)")
    cursor.fast_executemany = True
    cursor.executemany("insert into pyodbc_bytes values (?, ?)", MANY_BYTES)
    try:
        cursor.executemany("insert into pyodbc_bytes values (?, ?)", [(4, b"caf\xe9")])
        refused = None
    except pyodbc.Error as error:
        refused = error.args[0]
    cursor.fast_executemany = False
    cursor.execute("select n, label from pyodbc_bytes order by n")
    read = [list(row) for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_bytes")
    return {"read": read, "refused": refused}


def object_texts(cursor):
    """Objects and arrays with numbers no 64-bit value holds: their text must keep every digit."""
    cursor.execute("create table pyodbc_objects (n integer, o object, a array(long))")
    cursor.execute("insert into pyodbc_objects values (1, ?, ?)", OBJECT_TEXT, ARRAY_TEXT)
    cursor.execute("select o, a from pyodbc_objects")
    read = [list(row) for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_objects")
    return read


def parameter_lengths(data_source):
    """pyodbc sends a text parameter in pieces, which the driver refuses, once its UTF-16 bytes pass
    the text column size the driver reports, and fast_executemany sizes its buffers by that size;
    a larger MaxColumnSize lets both bind the text whole."""
    outcomes = {}
    connection = pyodbc.connect("DSN=" + data_source, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("create table pyodbc_long (n integer, t string)")
    for length in (2000, 2001):
        try:
            cursor.execute("insert into pyodbc_long values (?, ?)", length, "x" * length)
            outcomes[length] = "bound whole"
        except pyodbc.Error as error:
            outcomes[length] = error.args[1]
    connection.close()
    connection = pyodbc.connect("DSN=%s;MaxColumnSize=1048576" % data_source, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("delete from pyodbc_long")
    cursor.execute("insert into pyodbc_long values (?, ?)", 1, LONG_TEXT)
    cursor.fast_executemany = True
    cursor.executemany("insert into pyodbc_long values (?, ?)", [(2, LONG_TEXT)])
    read = [row[0] for row in cursor.execute("select t from pyodbc_long order by n").fetchall()]
    cursor.execute("drop table pyodbc_long")
    connection.close()
    return {"outcomes": outcomes, "sent": LONG_TEXT, "read": read}


# Characters of two, three and four UTF-8 bytes, the last two UTF-16 code units.
EDGE_CHARACTERS = ["\u00e9", "\u20ac", "\U0001F600"]

# pyodbc reads a text first into 4,096 bytes: 2,047 UTF-16 code units, or 4,095 bytes as UTF-8.
# The characters fall at every place around those edges.
EDGE_TEXTS = ["a" * before + character + "b" for character in EDGE_CHARACTERS
              for before in list(range(2043, 2048)) + list(range(4090, 4096))]

# A long text whose characters fall across the edges of pyodbc's later, larger pieces.
MIXED_TEXT = "ab\u00e9\u20ac\U0001F600q" * 8000


def texts_in_pieces(data_source):
    """Each text read back as wide characters, as pyodbc reads text by default, and as UTF-8
    narrow characters: for each that came back otherwise, the way, its length and end, and the
    length and end of what came back."""
    differing = []
    for way in ("wide", "narrow"):
        connection = pyodbc.connect("DSN=" + data_source, autocommit=True)
        if way == "narrow":
            for sql_type in (pyodbc.SQL_CHAR, pyodbc.SQL_WCHAR):
                connection.setdecoding(sql_type, encoding="utf-8", ctype=pyodbc.SQL_CHAR)
        cursor = connection.cursor()
        for text in EDGE_TEXTS + [MIXED_TEXT]:
            try:
                read = cursor.execute("select '%s' as v" % text).fetchone()[0]
            except (pyodbc.Error, UnicodeDecodeError) as error:
                read = repr(error)
            if read != text:
                differing.append([way, len(text), text[-2:], len(read), read[-8:]])
        connection.close()
    return differing


# Literals whose columns are named by the literal with its quotes: longer than a 16-bit length
# tells in characters, or in UTF-16 bytes.
LONG_NAME_LITERALS = ["a" * 48000, "\U0001F600" * 20000, "\u00e9" * 17000]


def long_names(cursor):
    """For each literal: the UTF-16 code units of the column name pyodbc read, whether they are
    the start of the literal's name, and whether the value read back whole; or what pyodbc
    raised."""
    read = []
    for literal in LONG_NAME_LITERALS:
        try:
            value = cursor.execute("select '%s'" % literal).fetchone()[0]
            name = cursor.description[0][0]
            read.append([len(name.encode("utf-16-le")) // 2, ("'%s'" % literal).startswith(name), value == literal])
        except Exception as error:
            read.append(repr(error))
    return read


def long_column(cursor):
    """A table's column with a name of 40,000 characters: the UTF-16 code units of its name in
    a result, and the characters of the COLUMN_NAME that SQLColumns returns as data."""
    name = "c" * 40000
    cursor.execute('create table pyodbc_long_name ("%s" integer)' % name)
    cursor.execute("select * from pyodbc_long_name")
    read = [len(cursor.description[0][0].encode("utf-16-le")) // 2]
    read += [len(row.column_name) for row in cursor.columns(table="pyodbc_long_name")]
    cursor.execute("drop table pyodbc_long_name")
    return read


# Queries whose text does not begin with "select", each run directly and prepared with a parameter.
ROW_QUERIES = ["with x(n) as (select 1) select n + %s from x", "/* note */ select 1 + %s", "-- note\nselect 1 + %s",
               "values (1 + %s)"]


def row_queries(cursor):
    """The rows of each query, or what pyodbc raised for it."""
    read = []
    for query in ROW_QUERIES:
        for statement, parameters in ((query % "0", ()), (query % "?", (0,))):
            try:
                read.append([list(row) for row in cursor.execute(statement, *parameters).fetchall()])
            except pyodbc.Error as error:
                read.append(str(error))
    return read


def datetimes(connection):
    """The datetimes as each way of executemany writes them, read back as datetimes: rows 1 and 2
    by fast_executemany, 11 and 12 by plain executemany, 21 and 22 by fast_executemany with the
    second parameter's type given by setinputsizes."""
    reader = connection.cursor()
    reader.execute("create table pyodbc_times (n integer, at timestamp)")
    read = {}
    for index, way in enumerate(DATETIME_WAYS):
        cursor = connection.cursor()
        cursor.fast_executemany = way != "executemany"
        if way == "setinputsizes":
            cursor.setinputsizes([None, (pyodbc.SQL_TYPE_TIMESTAMP, 0, 3)])
        first = index * 10
        cursor.executemany("insert into pyodbc_times values (?, ?)",
                           [(first + n, value) for n, value in enumerate(DATETIMES, 1)])
        reader.execute("select at from pyodbc_times where n > ? and n <= ? order by n", first, first + 2)
        read[way] = [repr(row[0]) for row in reader.fetchall()]
    reader.execute("drop table pyodbc_times")
    return {"sent": [repr(value) for value in DATETIMES], "read": read}


def long_errors(cursor, statements):
    """What pyodbc raises for each statement: the SQLSTATE and text of its error, or the name of
    another exception (a MemoryError from a length it cannot use)."""
    raised = {}
    for statement in statements:
        try:
            cursor.execute("select '%s'" % statement)
            raised[statement] = None
        except pyodbc.Error as error:
            raised[statement] = [error.args[0], error.args[1]]
        except Exception as error:
            raised[statement] = [type(error).__name__, str(error)]
    return raised


def main():
    data_source, tables, long_error_statements = sys.argv[1], json.loads(sys.argv[2]), json.loads(sys.argv[3])
    connection = pyodbc.connect("DSN=" + data_source, autocommit=True)
    cursor = connection.cursor()
    report = {"tables": {}}
    for table in tables:
        cursor.execute("select value from %s order by id" % table)
        report["tables"][table] = [(type(row[0]).__name__, repr(row[0])) for row in cursor.fetchall()]

    cursor.execute("select region, count(*) from sample_orders where region = ? group by region", "north")
    report["parameter_query"] = [list(row) for row in cursor.fetchall()]

    # Parameter arrays: the rows of executemany go to the driver in one array.
    cursor.execute("create table pyodbc_many (n integer, label string, ratio double)")
    cursor.fast_executemany = True
    cursor.executemany("insert into pyodbc_many values (?, ?, ?)", MANY_ROWS)
    cursor.fast_executemany = False
    cursor.execute("select n, label, ratio from pyodbc_many where n >= ? order by n", 2)
    report["many_read_back"] = [list(row) for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_many")

    report["byte_texts"] = byte_texts(cursor)
    report["exact_doubles"] = exact_doubles(cursor)
    report["exact_doubles"]["fast_executemany"] = fast_doubles(cursor)
    report["whole_doubles"] = whole_doubles(cursor)
    report["random_doubles"] = random_doubles(cursor)
    report["object_texts"] = {"sent": [OBJECT_TEXT, ARRAY_TEXT], "read": object_texts(cursor)}

    cursor.execute("create table pyodbc_made (n integer, label string)")
    report["inserted"] = sum(cursor.execute("insert into pyodbc_made values (%d, '%s')" % row).rowcount
                             for row in [(1, "one"), (2, "two")])
    cursor.execute("select n, label from pyodbc_made order by n")
    report["read_back"] = [list(row) for row in cursor.fetchall()]
    cursor.execute("drop table pyodbc_made")

    try:
        cursor.execute("select * from no_such_table")
        report["error_state"] = None
    except pyodbc.Error as error:
        report["error_state"] = error.args[0]

    report["datetimes"] = datetimes(connection)
    report["parameter_lengths"] = parameter_lengths(data_source)
    report["texts_in_pieces"] = texts_in_pieces(data_source)
    report["long_errors"] = long_errors(cursor, long_error_statements)
    report["long_names"] = long_names(cursor)
    report["long_column"] = long_column(cursor)

    report["row_queries"] = row_queries(cursor)
    report["tables_like"] = [row.table_name for row in cursor.tables(table="sample_o%")]
    report["columns"] = [row.column_name for row in cursor.columns(table="sample_orders")]
    connection.close()
    print(json.dumps(report))


if __name__ == "__main__":
    main()
