"""Parses an HTML page with Python's html.parser and prints the texts of its
table cells, row by row, as JSON (a <BR> becomes a line feed)."""
import json
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


parser = Rows()
with open(sys.argv[1], encoding=sys.argv[2] if len(sys.argv) > 2 else "cp1252") as f:
    parser.feed(f.read())
json.dump(parser.rows, sys.stdout)
