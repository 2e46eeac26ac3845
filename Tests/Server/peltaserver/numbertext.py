"""Text that names a number. The server takes text for a numeric column as a database with
numeric types does: the number the text names, or an error when it names none."""

import re

_INTEGER = re.compile(r"\s*[+-]?[0-9]+\s*", re.ASCII)
_DECIMAL = re.compile(r"\s*[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\s*", re.ASCII)
# Infinity as the driver writes it (INFINITY) and as the server's replies spell it (Infinity).
_INFINITY = re.compile(r"([+-]?)infinity", re.IGNORECASE)


def decimal(text):
    """The number decimal text names (an int when it has neither point nor exponent), or None."""
    if _INTEGER.fullmatch(text):
        return int(text)
    return float(text) if _DECIMAL.fullmatch(text) else None


def floating(text):
    """The double the text names, an infinity included, or None. NaN names none: SQLite, which
    holds the data, would keep it as NULL."""
    value = decimal(text)
    if value is not None:
        return float(value)
    infinity = _INFINITY.fullmatch(text)
    return float(infinity.group(1) + "inf") if infinity else None
