#!/usr/bin/env python3
"""Reads a chart SVG with ElementTree and prints what a test checks, as JSON:
every drawn line (path or polyline) with its number of points, stroke colour
and dash pattern; every ellipse or circle (point marker) with its fill colour
and centre; every text with its position in the drawing's coordinates.

A line drawn as segments (each polyline starting where the one before it
ended, in the same stroke) counts as one line through all their points."""
import json
import re
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def parse_transform(text):
    """The transform attribute as a matrix (a, b, c, d, e, f)."""
    m = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(x) for x in NUMBER.findall(args)]
        if name == "matrix":
            t = tuple(v)
        elif name == "translate":
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        else:
            raise ValueError("transform " + name)
        m = multiply(m, t)
    return m


def multiply(m, t):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = t
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return (a * x + c * y + e, b * x + d * y + f)


def path_points(d):
    """Points of a path's moveto/lineto commands; curves count as one point."""
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtAaZz]|" + NUMBER.pattern, d)
    points, command, numbers = 0, None, []

    def flush():
        nonlocal points
        if command is None:
            return
        per = {"m": 2, "l": 2, "h": 1, "v": 1, "c": 6, "s": 4, "q": 4, "t": 2, "a": 7, "z": 0}[command.lower()]
        if per:
            points += len(numbers) // per

    for tok in tokens:
        if tok.isalpha():
            flush()
            command, numbers = tok, []
        else:
            numbers.append(tok)
    flush()
    return points


def same(a, b):
    return abs(a[0] - b[0]) < 1e-3 and abs(a[1] - b[1]) < 1e-3


def walk(node, matrix, style, out):
    matrix = multiply(matrix, parse_transform(node.get("transform")))
    style = dict(style)
    for key in ("stroke", "fill", "stroke-dasharray"):
        if node.get(key) is not None:
            style[key] = node.get(key)
    tag = node.tag.replace(NS, "")
    if tag == "path":
        out["lines"].append({"kind": tag, "points": path_points(node.get("d", "")), "stroke": style.get("stroke", ""),
                             "fill": style.get("fill", ""), "dash": style.get("stroke-dasharray", "none")})
    elif tag == "polyline":
        v = [float(x) for x in NUMBER.findall(node.get("points", ""))]
        coords = [apply(matrix, v[i], v[i + 1]) for i in range(0, len(v) - 1, 2)]
        line = {"kind": tag, "points": len(coords), "stroke": style.get("stroke", ""),
                "fill": style.get("fill", ""), "dash": style.get("stroke-dasharray", "none"), "coords": coords}
        last = out["lines"][-1] if out["lines"] else None
        if (last and last["kind"] == "polyline" and coords and last["stroke"] == line["stroke"]
                and last["dash"] == line["dash"] and same(last["coords"][-1], coords[0])):
            last["coords"].extend(coords[1:])
            last["points"] = len(last["coords"])
        else:
            out["lines"].append(line)
    elif tag == "ellipse" or tag == "circle":
        x, y = apply(matrix, float(node.get("cx", 0)), float(node.get("cy", 0)))
        out["ellipses"].append({"fill": style.get("fill", ""), "x": x, "y": y})
    elif tag == "text":
        text = "".join(node.itertext()).strip()
        if text:
            x, y = apply(matrix, float(node.get("x", 0)), float(node.get("y", 0)))
            out["texts"].append({"text": text, "x": x, "y": y})
    for child in node:
        walk(child, matrix, style, out)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    out = {"width": root.get("width"), "height": root.get("height"), "title": "",
           "lines": [], "ellipses": [], "texts": []}
    title = root.find(NS + "title")
    if title is not None and title.text:
        out["title"] = title.text
    walk(root, (1.0, 0.0, 0.0, 1.0, 0.0, 0.0), {}, out)
    for line in out["lines"]:
        line.pop("coords", None)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
