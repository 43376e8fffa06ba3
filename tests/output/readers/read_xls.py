"""Prints a workbook as xlrd reads it, as JSON: sheets, merged ranges and
every cell as [type, value], dates also as (y, m, d) when xlrd can place them."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"sheets": [], "userFormats": {str(k): f.format_str for k, f in book.format_map.items() if k >= 164}}
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            kind = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_TEXT: "text",
                    xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date"}.get(cell.ctype, str(cell.ctype))
            entry = [kind, cell.value]
            if kind == "date":
                try:
                    entry.append(list(xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]))
                except xlrd.xldate.XLDateError:
                    entry.append(None)
            row.append(entry)
        rows.append(row)
    out["sheets"].append({"name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols,
                          "merged": [list(m) for m in sheet.merged_cells], "rows": rows})
json.dump(out, sys.stdout)
