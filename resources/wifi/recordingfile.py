"""Writes a replay recording as the generators of resources/wifi/ lay it out: the header keys one a
line, then one line per network template and per scan, which keeps the file small and readable."""
import json

HEADER_KEYS = ("interface", "power", "mode", "bands", "remembered", "connected", "address")


def one(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def write_recording(out, recording):
    lines = ["{"]
    for key in HEADER_KEYS:
        if key in recording:
            lines.append(" %s: %s," % (one(key), one(recording[key])))
    lines.append(' "networks": {')
    items = list(recording["networks"].items())
    for i, (key, value) in enumerate(items):
        lines.append("  %s: %s%s" % (one(key), one(value), "," if i + 1 < len(items) else ""))
    lines.append(" },")
    lines.append(' "scans": [')
    scans = recording["scans"]
    for i, scan in enumerate(scans):
        lines.append("  %s%s" % (one(scan), "," if i + 1 < len(scans) else ""))
    lines.append(" ]")
    lines.append("}")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    json.load(open(out, encoding="utf-8"))
