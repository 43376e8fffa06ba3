"""Reads a delimited file with Python's csv module (Windows-1252) and prints
its rows as JSON."""
import csv
import json
import sys

delimiter = "\t" if sys.argv[2] == "tab" else ","
with open(sys.argv[1], newline="", encoding="cp1252") as f:
    json.dump([row for row in csv.reader(f, delimiter=delimiter)], sys.stdout)
