"""Reads JSON Lines with Python's json module: every line one object with
exactly the keys of a file summary or of a problem. Prints the objects as
one JSON array (keys sorted); exits 1 on any line that breaks the form."""
import json
import sys

SUMMARY = {"file", "records", "left_out", "cut", "errors", "warnings"}
PROBLEM = {"file", "line", "record", "rule", "severity", "field", "message"}
RECORD = {"Global_ID", "Field_Pt_Name", "GW_Meas_Date"}

objects = []
with open(sys.argv[1], encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        obj = json.loads(line)
        keys = set(obj) if isinstance(obj, dict) else None
        if keys not in (SUMMARY, PROBLEM) or (keys == PROBLEM and set(obj["record"]) != RECORD):
            sys.exit("line %d: unexpected object %r" % (number, obj))
        objects.append(obj)
json.dump(objects, sys.stdout, sort_keys=True)
