"""Parses an XML data file with Python's xml.etree.ElementTree and prints its
title and the texts of its cells, line by line, as JSON."""
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
lines = [[cell.text or "" for cell in line.iter("CELL")] for line in root.iter("LINE")]
json.dump({"title": root.findtext("TITLE"), "lines": lines}, sys.stdout)
