#!/usr/bin/python3
"""Reads spreadsheet files with an independent reader and prints their cells as JSON.

    read_sheet.py READER FILE...      READER: openpyxl, xlrd, soffice or ssconvert

Output: {"FILE": [[cell, ...], ...], ...} with the first sheet's rows from row 1 and
columns from A. A cell is null (empty), {"n": number}, {"s": text} or {"d": [y, m, d,
H, M, S]} (a date or time; y, m, d are 0 for a time of day). The CSV readers give every
cell as {"s": text} plus "n" or "d" when the text reads as a number or an en-US date.
"""
import csv
import datetime
import json
import math
import os
import re
import subprocess
import sys
import tempfile


def date_cell(value):
    if isinstance(value, datetime.datetime):
        return {"d": [value.year, value.month, value.day, value.hour, value.minute, value.second]}
    if isinstance(value, datetime.date):
        return {"d": [value.year, value.month, value.day, 0, 0, 0]}
    return {"d": [0, 0, 0, value.hour, value.minute, value.second]}


def read_openpyxl(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if value is None:
                cells.append(None)
            elif isinstance(value, bool):
                cells.append({"n": int(value)})
            elif isinstance(value, (int, float)):
                cells.append({"n": value})
            elif isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                cells.append(date_cell(value))
            else:
                cells.append({"s": value})
        rows.append(cells)
    return rows


def read_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path, encoding_override=None)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                cells.append(None)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append({"n": cell.value})
            elif cell.ctype == xlrd.XL_CELL_DATE:
                try:
                    cells.append({"d": list(xlrd.xldate_as_tuple(cell.value, book.datemode))})
                except xlrd.xldate.XLDateError:
                    # A time just before midnight rounds to the next day, past the last
                    # day or into the ambiguous day 0: read it unrounded.
                    moment = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                    cells.append(date_cell(moment if cell.value >= 1 else moment.time()))
            else:
                cells.append({"s": cell.value})
        rows.append(cells)
    return rows


NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
DATE = re.compile(r"^(\d{1,2})/(\d{1,2})/(\d{4,5})(?: (\d{1,2}):(\d{2}):(\d{2})(?: ([AP]M))?)?$")
TIME = re.compile(r"^(\d{1,2}):(\d{2}):(\d{2})(?: ([AP]M))?$")


def hour24(hour, half):
    hour = int(hour)
    if half == "AM":
        return 0 if hour == 12 else hour
    if half == "PM":
        return 12 if hour == 12 else hour + 12
    return hour


def csv_cell(text):
    if text == "":
        return None
    cell = {"s": text}
    if NUMBER.match(text) and math.isfinite(float(text)):
        cell["n"] = float(text)
    match = DATE.match(text)
    if match:
        month, day, year, hour, minute, second, half = match.groups()
        cell["d"] = [int(year), int(month), int(day), hour24(hour or 0, half), int(minute or 0), int(second or 0)]
    match = TIME.match(text)
    if match:
        hour, minute, second, half = match.groups()
        cell["d"] = [0, 0, 0, hour24(hour, half), int(minute), int(second)]
    return cell


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as stream:
        return [[csv_cell(text) for text in row] for row in csv.reader(stream)]


def convert_soffice(paths, folder):
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=" + profile, "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", "--outdir", folder]
                   + paths, check=True, capture_output=True, timeout=600)
    return {path: os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".csv") for path in paths}


def convert_ssconvert(paths, folder):
    converted = {}
    for index, path in enumerate(paths):
        target = os.path.join(folder, "%d.csv" % index)
        subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_assistant", "-O", "format=raw quoting-mode=always", path, target],
                       check=True, capture_output=True, timeout=600)
        converted[path] = target
    return converted


def main():
    reader, paths = sys.argv[1], sys.argv[2:]
    result = {}
    if reader in ("soffice", "ssconvert"):
        with tempfile.TemporaryDirectory() as folder:
            convert = convert_soffice if reader == "soffice" else convert_ssconvert
            for path, csv_path in convert(paths, folder).items():
                result[path] = read_csv(csv_path) if os.path.exists(csv_path) else None
    else:
        read = read_openpyxl if reader == "openpyxl" else read_xlrd
        for path in paths:
            result[path] = read(path)
    json.dump(result, sys.stdout, allow_nan=False)


if __name__ == "__main__":
    main()
