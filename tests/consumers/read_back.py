#!/usr/bin/python3
"""Reads a table's exports back with Python's standard parsers and compares every value
with the table's expected values (<table>.expected.json of the shared fixtures).

    read_back.py EXPECTED.json [--csv F] [--json F] [--xml F] [--sqlite SCRIPT]
                 [--postgresql SCRIPT] [--mariadb SCRIPT]

The exports are written in UTF-8 with the record-number column, no header line, dates as
"%Y-%m-%d" and times as "%H:%M:%S" (".zzz" after the seconds when there are
milliseconds). Values that a target cannot hold (docs/exporting.md lists them) are
counted apart and allowed; any other difference is printed and makes the exit status 1.
"""

import argparse
import base64
import csv
import json
import math
import re
import os
import sqlite3
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from decimal import Decimal

STRING, DATE, BLOB, BOOLEAN = 1, 2, 3, 4
INTEGERS = {5, 6, 12, 13, 18, 19}
FLOAT, BCD, TIME, STAMP = 7, 8, 10, 11
MEMO_SUBTYPES = {22, 24, 33}
MS_PER_DAY = 86400000


def ansi_text(raw):
    """Windows-1252 bytes as text; the five unassigned bytes are U+0081 ... U+009D."""
    return "".join(chr(b) if b in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([b]).decode("cp1252")
                   for b in raw) if any(b >= 0x80 for b in raw) else raw.decode("ascii")


def latin1_bytes(text):
    return text.encode("latin-1")


# ---- Dates as (day since 1899-12-30, millisecond of the day) -----------------------------

def days_from_civil(y, m, d):
    y -= m <= 2
    era = y // 400
    yoe = y - era * 400
    doy = (153 * (m + (-3 if m > 2 else 9)) + 2) // 5 + d - 1
    doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
    return era * 146097 + doe - 719468 + 25569  # days since 1899-12-30


def civil_year(day):
    """The year of a day counted from 1899-12-30."""
    year = 1900 + day // 366
    while days_from_civil(year + 1, 1, 1) <= day:
        year += 1
    while days_from_civil(year, 1, 1) > day:
        year -= 1
    return year


def expected_moment(value):
    """The date-time double as (day, ms), the time counted forward from the truncated day."""
    dt = value["datetime"]
    day = int(dt)
    ms = round(abs(dt - day) * MS_PER_DAY)
    if ms >= MS_PER_DAY:
        ms, day = 0, day + 1
    return day, ms


DATE_TIME = re.compile(r"^(?:(-?\d{4,})-(\d\d)-(\d\d))?[ T]?(?:(\d\d):(\d\d):(\d\d)(?:\.(\d{3}))?Z?)?$")


def read_moment(text):
    match = DATE_TIME.match(text)
    if not match or not text:
        return None
    y, mo, d, h, mi, s, ms = match.groups()
    day = days_from_civil(int(y), int(mo), int(d)) if y else 0
    clock = ((int(h) * 60 + int(mi)) * 60 + int(s)) * 1000 + int(ms or 0) if h else 0
    return day, clock


# ---- Comparing one value --------------------------------------------------------------

class Field:
    def __init__(self, spec):
        self.name = ansi_text(latin1_bytes(spec["name"]))
        self.type = spec["type_code"]
        self.memo = self.type == BLOB and spec["subtype"] in MEMO_SUBTYPES
        self.raw = self.type == BLOB or self.type not in INTEGERS | {STRING, DATE, BOOLEAN, FLOAT, BCD, TIME, STAMP}

    def expected_bytes(self, value):
        return base64.b64decode(value) if self.type == BLOB else latin1_bytes(value)


def text_matches(field, expected, text):
    """The cell text of a value (CSV, XML attributes, JSON strings) against the table's."""
    if expected is None:
        return text == ""
    t = field.type
    if t == STRING or field.raw:
        return text == ansi_text(field.expected_bytes(expected))
    if t in INTEGERS:
        return text == str(expected)
    if t == FLOAT:
        return text not in ("", "#error#") and float(text) == float(expected)
    if t == BCD:
        return text != "" and Decimal(text) == Decimal(expected)
    if t == BOOLEAN:
        return text == ("True" if expected else "False")
    if t in (DATE, TIME, STAMP):
        return read_moment(text) == expected_moment(expected)
    return False


class Report:
    def __init__(self, consumer):
        self.consumer = consumer
        self.compared = 0
        self.limits = {}
        self.faults = []

    def check(self, row, field, ok, got, expected, limit=None):
        self.compared += 1
        if ok:
            return
        if limit is not None:
            self.limits[limit] = self.limits.get(limit, 0) + 1
            return
        self.faults.append(f"{self.consumer}: record {row}, field {field.name!r}: got {got!r}, "
                           f"expected {expected!r}"[:400])

    def summary(self):
        limits = ", ".join(f"{k}: {v}" for k, v in sorted(self.limits.items())) or "none"
        return f"{self.consumer}: {self.compared} values, {len(self.faults)} differ; target limits met: {limits}"


# ---- The consumers ----------------------------------------------------------------------

def check_titles(report, fields, titles, fold_ascii_case=False):
    names = [f.name for f in fields]
    if fold_ascii_case:  # PostgreSQL folds unquoted names to lower case and cuts them to 63 bytes
        def fold(name):
            name = "".join(c.lower() if c.isascii() else c for c in name)
            return name.encode("utf-8")[:63].decode("utf-8", "ignore")
        names, titles = [fold(n) for n in names], [fold(t) for t in titles]
    if titles != names:
        report.faults.append(f"{report.consumer}: titles {titles!r} are not the field names {names!r}")


def read_csv(path, fields, records, report):
    csv.field_size_limit(sys.maxsize)  # blobs of hundreds of kilobytes
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    check_titles(report, fields, rows[0][1:] if rows else [])
    if len(rows) - 1 != len(records):
        report.faults.append(f"csv: {len(rows) - 1} records, expected {len(records)}")
    for number, (row, record) in enumerate(zip(rows[1:], records), 1):
        for field, text, expected in zip(fields, row[1:], record["values"]):
            ok = text_matches(field, expected, text)
            # Null and an empty value are both an empty field in CSV.
            limit = "csv: empty value read as Null" if expected == "" and text == "" else None
            report.check(number, field, ok, text, expected, limit)


def json_value_matches(field, expected, value):
    if expected is None or value is None:
        return expected is None and value is None
    if field.type == BLOB:
        raw = base64.b64decode(value)
        want = base64.b64decode(expected)
        return raw.decode("utf-8") == ansi_text(want) if field.memo else raw == want
    return text_matches(field, expected, value)


def read_json(path, fields, records, report):
    with open(path, "rb") as f:
        objects = json.load(f)
    titles = list(objects[0])[1:] if objects else []  # after the record-number member
    check_titles(report, fields, titles)
    if len(objects) - 1 != len(records):
        report.faults.append(f"json: {len(objects) - 1} records, expected {len(records)}")
    for number, (obj, record) in enumerate(zip(objects[1:], records), 1):
        for field, expected in zip(fields, record["values"]):
            value = obj.get(field.name, "<missing>")
            report.check(number, field, json_value_matches(field, expected, value), value, expected)


def xml_form(text, cdata):
    """What XML 1.0 can carry of a text: no control character but TAB, LF and CR; inside
    CDATA the parser reads CR LF and a lone CR as LF."""
    text = re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f]", "?", text)
    return text.replace("\r\n", "\n").replace("\r", "\n") if cdata else text


def read_xml(path, fields, records, report):
    rows = ElementTree.parse(path).getroot().find("ROWDATA").findall("ROW")

    def values(row):
        out = dict(row.attrib)
        for child in row:
            text = child.text or ""
            out[child.tag] = text
        return out

    def column(i):
        return f"COL{i + 2}"

    if rows:
        titles = values(rows[0])
        check_titles(report, fields, [titles.get(column(i), "").strip('"') for i in range(len(fields))])
    if len(rows) - 1 != len(records):
        report.faults.append(f"xml: {len(rows) - 1} records, expected {len(records)}")
    for number, (row, record) in enumerate(zip(rows[1:], records), 1):
        got = values(row)
        after_blob = False
        for i, (field, expected) in enumerate(zip(fields, record["values"])):
            cdata = field.type == BLOB
            text = got.get(column(i), "")
            if after_blob and not cdata and not (len(text) >= 2 and text[0] == text[-1] == '"'):
                report.faults.append(f"xml: record {number}, field {field.name!r}: element value not in quotes")
            if after_blob and not cdata:
                text = text[1:-1]
            after_blob = after_blob or cdata
            ok = text_matches(field, expected, text)
            limit = None
            if not ok and expected is not None and (field.raw or field.type == STRING):
                want = ansi_text(field.expected_bytes(expected))
                if xml_form(want, cdata) == text:
                    limit = "xml: control characters and CR in CDATA"
            if not ok and expected == "" and text == "":
                limit = "xml: empty value read as Null"
            report.check(number, field, ok or (expected is None and text == ""), text, expected, limit)


def sqlite_value_matches(field, expected, value):
    """(matches, limit) for a value SQLite gives back from the SQL-92 script."""
    if expected is None or value is None:
        return expected is None and value is None, None
    t = field.type
    if field.raw:
        want = field.expected_bytes(expected)
        if field.memo:
            text = ansi_text(want)
            if value == text:
                return True, None
            if value == text.replace("\0", ""):
                return False, "sql: NUL characters of texts"
            if isinstance(value, (int, float)) and str(value) == text:
                return False, "sqlite: number-like memo text in a MEMO column"
            return False, None
        return value == want, None
    if t == STRING:
        return value == ansi_text(latin1_bytes(expected)), None
    if t in INTEGERS:
        if value == expected:
            return True, None
        return False, ("sqlite: integers beyond 64 bits signed" if expected > 2**63 - 1 and value == float(expected)
                       else None)
    if t == FLOAT:
        if float(value) == float(expected):
            return True, None
        near = math.nextafter(float(expected), float(value)) == float(value)
        return False, "sqlite: last digit of doubles beyond 1e+-290" if near and abs(math.log10(abs(value))) > 290 else None
    if t == BCD:
        if Decimal(repr(value)) == Decimal(expected):
            return True, None
        return False, ("sqlite: DECIMAL is a double (BCD beyond 15 digits)"
                       if float(value) == float(Decimal(expected)) else None)
    if t == BOOLEAN:
        return value == ("True" if expected else "False"), None
    if t in (DATE, TIME, STAMP):
        return isinstance(value, str) and read_moment(value) == expected_moment(expected), None
    return False, None


def read_sqlite(script, fields, records, report):
    with open(script, encoding="utf-8", newline="") as f:  # CR LF inside literals stays
        sql = f.read()
    db = sqlite3.connect(":memory:")
    db.executescript(sql)
    table = db.execute("SELECT name FROM sqlite_master WHERE type = 'table'").fetchone()[0]
    cursor = db.execute(f'SELECT * FROM "{table}" ORDER BY rowid')
    check_titles(report, fields, [d[0] for d in cursor.description])
    rows = cursor.fetchall()
    if len(rows) != len(records):
        report.faults.append(f"sqlite: {len(rows)} records, expected {len(records)}")
    for number, (row, record) in enumerate(zip(rows, records), 1):
        for field, value, expected in zip(fields, row, record["values"]):
            ok, limit = sqlite_value_matches(field, expected, value)
            report.check(number, field, ok, value, expected, limit)


# ---- PostgreSQL and MariaDB through their command-line clients ---------------------------

NULL_MARK = "~NULL~"
SERVER_TEXT_TYPES = {"text", "character varying", "character", "varchar", "char", "longtext", "mediumtext",
                     "tinytext"}
SERVER_BYTE_TYPES = {"bytea", "blob", "longblob", "mediumblob", "tinyblob", "varbinary", "binary"}


def run(command, stdin=None):
    result = subprocess.run(command, stdin=stdin, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: " + (result.stdout + result.stderr).decode("utf-8", "replace")[-800:])
    return result.stdout.decode("utf-8")


class Postgres:
    name = "postgresql"

    def __init__(self):
        self.uri = os.environ["TESSALY_PG_URI"]

    def sql(self, statement):
        return run(["psql", "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1", "-d", self.uri, "-c", statement])

    def load(self, script):
        run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.uri, "-f", script])

    def columns(self, table):
        out = self.sql("SELECT column_name, data_type FROM information_schema.columns "
                       f"WHERE table_name = '{table}' ORDER BY ordinal_position")
        return [line.split("\t") for line in out.splitlines()]

    def expression(self, column, data_type):
        c = '"' + column.replace('"', '""') + '"'
        if data_type in SERVER_TEXT_TYPES:
            e = f"upper(encode(convert_to({c}, 'UTF8'), 'hex'))"
        elif data_type in SERVER_BYTE_TYPES:
            e = f"upper(encode({c}, 'hex'))"
        else:
            e = f"{c}::text"
        return f"coalesce({e}, '{NULL_MARK}')"

    def add_load_order(self, table):
        self.sql(f"ALTER TABLE {table} ADD COLUMN {LOAD_ORDER} BIGSERIAL")

    def select(self, table, expressions):
        return self.sql(f"SELECT {', '.join(expressions)} FROM {table} ORDER BY {LOAD_ORDER}")

    def drop(self, table):
        self.sql(f"DROP TABLE IF EXISTS {table}")


class MariaDb:
    name = "mariadb"

    def client(self, *options):
        env = os.environ
        return ["mariadb", "--no-defaults", "-h", env["TESSALY_MYSQL_HOST"], "-P", env["TESSALY_MYSQL_PORT"],
                "-u", env["TESSALY_MYSQL_USER"], "-p" + env["TESSALY_MYSQL_PASSWORD"], *options,
                env["TESSALY_MYSQL_DATABASE"]]

    def sql(self, statement):
        return run(self.client("--default-character-set=utf8mb4", "-N", "-B", "-e", statement))

    def load(self, script):
        # The client's own default character set: the script says SET NAMES itself.
        with open(script, "rb") as f:
            run(self.client(), stdin=f)

    def columns(self, table):
        out = self.sql("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       f"AND TABLE_NAME = '{table}' ORDER BY ORDINAL_POSITION")
        return [line.split("\t") for line in out.splitlines()]

    def expression(self, column, data_type):
        c = "`" + column.replace("`", "``") + "`"
        if data_type in SERVER_TEXT_TYPES:
            e = f"HEX(CONVERT({c} USING utf8mb4))"
        elif data_type in SERVER_BYTE_TYPES:
            e = f"HEX({c})"
        else:
            e = f"CAST({c} AS CHAR)"
        return f"IFNULL({e}, '{NULL_MARK}')"

    def add_load_order(self, table):
        self.sql(f"ALTER TABLE {table} ADD COLUMN {LOAD_ORDER} BIGINT NOT NULL AUTO_INCREMENT UNIQUE")

    def select(self, table, expressions):
        return self.sql(f"SELECT {', '.join(expressions)} FROM {table} ORDER BY {LOAD_ORDER}")

    def drop(self, table):
        self.sql(f"DROP TABLE IF EXISTS {table}")


SERVER_DATE = re.compile(r"^(\d{4,})-(\d\d)-(\d\d)(?: (\d\d):(\d\d):(\d\d)(?:\.(\d+))?)?( BC)?$")
SERVER_TIME = re.compile(r"^(\d\d):(\d\d):(\d\d)(?:\.(\d+))?$")


def server_moment(text):
    """(day, ms) of a date, time or time stamp as the servers print them ("0089-04-15 BC")."""
    match = SERVER_TIME.match(text)
    if match:
        h, mi, sec, frac = match.groups()
        return 0, ((int(h) * 60 + int(mi)) * 60 + int(sec)) * 1000 + int((frac or "0").ljust(3, "0")[:3])
    match = SERVER_DATE.match(text)
    if not match:
        return None
    y, mo, d, h, mi, sec, frac, bc = match.groups()
    year = 1 - int(y) if bc else int(y)
    clock = ((int(h) * 60 + int(mi)) * 60 + int(sec)) * 1000 + int((frac or "0").ljust(3, "0")[:3]) if h else 0
    return days_from_civil(year, int(mo), int(d)), clock


def server_value_matches(field, expected, text, server):
    """(matches, limit) for one value as the server prints it (texts and bytes in hex)."""
    if expected is None:
        return text == NULL_MARK, None
    t = field.type
    if text == NULL_MARK and t not in (DATE, TIME, STAMP):
        return False, None
    if field.raw and not field.memo:
        return bytes.fromhex(text) == field.expected_bytes(expected), None
    if field.memo or t == STRING:
        want = ansi_text(field.expected_bytes(expected))
        got = bytes.fromhex(text).decode("utf-8")
        if got == want:
            return True, None
        return False, "postgresql: no NUL character in text" if server == "postgresql" and got == want.replace("\0", "") else None
    if t in INTEGERS:
        return text == str(expected), None
    if t == FLOAT:
        return float(text) == float(expected), None
    if t == BCD:
        return Decimal(text) == Decimal(expected), None
    if t == BOOLEAN:
        return text in (("true", "1") if expected else ("false", "0")), None
    if t in (DATE, TIME, STAMP):
        if server_moment(text) == expected_moment(expected):
            return True, None
        year = civil_year(expected_moment(expected)[0])
        outside = server == "mariadb" and text == NULL_MARK and not 0 <= year <= 9999
        return False, "mariadb: dates outside the years 0 to 9999" if outside else None
    return False, None


LOAD_ORDER = "tessaly_load_order"


def load_in_order(server, script, table):
    """Loads the script with a column that numbers the rows as they are inserted: a server
    may store a row in free space before rows inserted earlier."""
    with open(script, "rb") as f:
        sql = f.read()
    first_line = sql[:sql.index(b"\r\n") + 2]
    at = sql.find(b"\r\nINSERT INTO ")
    head, inserts = (sql, b"") if at < 0 else (sql[:at + 2], first_line + sql[at + 2:])
    for part, name in ((head, ".head.sql"), (inserts, ".rows.sql")):
        with open(script + name, "wb") as f:
            f.write(part)
    server.load(script + ".head.sql")
    server.add_load_order(table)
    server.load(script + ".rows.sql")


def read_server(server, script, fields, records, report):
    with open(script, encoding="utf-8", newline="") as f:
        table = re.search(r"CREATE TABLE (?:IF NOT EXISTS )?(\w+) \(", f.read()).group(1)
    server.drop(table)
    try:
        load_in_order(server, script, table)
        columns = [column for column in server.columns(table) if column[0] != LOAD_ORDER]
        check_titles(report, fields, [name for name, _ in columns], server.name == "postgresql")
        lines = server.select(table, [server.expression(name, kind) for name, kind in columns]).splitlines()
    finally:
        server.drop(table)
    if len(lines) != len(records):
        report.faults.append(f"{server.name}: {len(lines)} records, expected {len(records)}")
    for number, (line, record) in enumerate(zip(lines, records), 1):
        for field, text, expected in zip(fields, line.split("\t"), record["values"]):
            ok, limit = server_value_matches(field, expected, text, server.name)
            report.check(number, field, ok, text, expected, limit)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("expected")
    parser.add_argument("--csv")
    parser.add_argument("--json")
    parser.add_argument("--xml")
    parser.add_argument("--sqlite")
    parser.add_argument("--postgresql", help="a PostgreSQL script, loaded into TESSALY_PG_URI")
    parser.add_argument("--mariadb", help="a My SQL script, loaded into the TESSALY_MYSQL_* server")
    args = parser.parse_args()
    with open(args.expected, encoding="utf-8") as f:
        expected = json.load(f)
    fields = [Field(spec) for spec in expected["fields"]]
    records = [r for r in expected["records"] if r["state"] == "normal"]
    reports = []
    readers = (("csv", read_csv), ("json", read_json), ("xml", read_xml), ("sqlite", read_sqlite),
               ("postgresql", lambda *a: read_server(Postgres(), *a)), ("mariadb", lambda *a: read_server(MariaDb(), *a)))
    for name, reader in readers:
        path = getattr(args, name)
        if path:
            report = Report(name)
            try:
                reader(path, fields, records, report)
            except Exception as error:  # a file the parser refuses is a fault like any other
                report.faults.append(f"{name}: {type(error).__name__}: {error}")
            reports.append(report)
    for report in reports:
        print(report.summary())
    for report in reports:
        for fault in report.faults[:12]:
            print(fault)
    return 1 if any(report.faults for report in reports) else 0


if __name__ == "__main__":
    sys.exit(main())
