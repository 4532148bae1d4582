#!/usr/bin/env python3
"""Keeps every text a person reads in the string tables.

Fails when
  1. a key is looked up in code without an entry in the English table (resources/strings/en.json),
     or the code's default text for it differs from that entry (the table is what the program
     shows, so the two must not drift apart);
  2. the English table holds an entry that no code names;
  3. a widget call (setText, setToolTip, addAction, a QMessageBox, a QLabel, ...) is given a
     string literal that is not a key, unless scripts/strings-allow.txt lists it with its reason;
  4. a sentence-like literal (two words or more) is handed to an error: an error slot (`*error =`,
     `BriskenError::set`, `failWithError`, `setLastErrStr`, a `fail`/`refuse` helper, a `.message`
     or `.error` field). Errors end up in alerts and status lines, so their texts are looked up
     too; the allow-list names the few that are compared rather than read.

A look-up is a key-shaped literal followed by a second literal, the default text: the form of
`localized("KEY", "Text")`, of the folders' small wrappers around `localizedString`, and of the
tables of keys and texts that some windows are built from. A key-shaped literal has no spaces and
either an underscore or the "msg" prefix of the old alert keys. Keys that code assembles at run time
(a prefix and a number) are listed in the allow-list under "dynamic-key".

    python3 scripts/check-strings.py           # check
    python3 scripts/check-strings.py --list    # print every literal user text found, for review
    python3 scripts/check-strings.py --report  # sort the sentence-like literals that are no look-up
                                               # (log lines, SQL, markup, formats, errors, ...) and count them
    python3 scripts/check-strings.py --add-missing   # give keys without an entry their code default
    python3 scripts/check-strings.py --prune         # drop entries that no code names
"""
import fnmatch
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ("BriskenCore", "Brisken", "tools/demoproject", "tools/screenshots")
TABLE = os.path.join(ROOT, "resources", "strings", "en.json")
ALLOW = os.path.join(ROOT, "scripts", "strings-allow.txt")
SOURCE = re.compile(r"\.(h|cpp)$")
KEY = re.compile(r"^(?:[A-Za-z][A-Za-z0-9]*(?:_[A-Za-z0-9%]+)+_?|msg[0-9]{3}|OverlapDefaultName)$")

# Calls whose first argument a person reads.
WIDGET_CALLS = (
    "setText", "setToolTip", "setStatusTip", "setWhatsThis", "setWindowTitle", "setPlaceholderText",
    "setTitle", "setLabelText", "setInformativeText", "setDetailedText", "addAction", "addMenu",
    "addItem", "addTab", "insertTab", "setTabText", "addButton", "setHeaderLabels", "setSpecialValueText",
    "setSuffix", "setPrefix", "QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QAction", "QMenu",
    "QGroupBox", "QToolButton", "information", "warning", "critical", "question", "setButtonText",
    "getText", "getSaveFileName", "getOpenFileName", "getExistingDirectory", "showMessage",
)
WIDGET = re.compile(r"\b(" + "|".join(WIDGET_CALLS) + r")\s*\(")
# Fields of alert requests and of the small value types windows read their titles from.
FIELD = re.compile(r"\.(messageText|informativeText|title|buttons)\s*(?:=|<<)\s*\{?")

# A C++ string literal, with an optional prefix of u8/u/L and the Qt wrappers around it.
LITERAL = re.compile(r'(?:u8|u|L)?"((?:[^"\\\n]|\\.)*)"')
WRAPPER = re.compile(r"\s*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString|tr)\s*\(\s*$")


ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]{1,2}|.)")


def unescape(text):
    def one(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] == "x":
            return chr(int(e[1:], 16))
        return {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(e, e)
    return ESCAPE.sub(one, text)


def strip_comments(code):
    """Blanks comments (keeping line numbers and string literals)."""
    out = []
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", code[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Literal:
    def __init__(self, start, end, text):
        self.start, self.end, self.text = start, end, text


def literals(code):
    """String literals with adjacent pieces joined ("a" "b"), each with its span in the code."""
    found = []
    for m in LITERAL.finditer(code):
        # Skip a literal inside a character constant or a raw include line.
        line_start = code.rfind("\n", 0, m.start()) + 1
        if code[line_start:m.start()].lstrip().startswith("#"):
            continue
        text = unescape(m.group(1))
        if found and code[found[-1].end:m.start()].strip() == "":
            prev = found[-1]
            found[-1] = Literal(prev.start, m.end(), prev.text + text)
        else:
            found.append(Literal(m.start(), m.end(), text))
    return found


def unwrap_end(code, lit):
    """The position after the literal and any closing wrapper parenthesis."""
    m = re.match(r"\s*\)", code[lit.end:])
    before = code[max(0, lit.start - 40):lit.start]
    if m and WRAPPER.search(before):
        return lit.end + m.end()
    return lit.end


def line_of(code, pos):
    return code.count("\n", 0, pos) + 1


def sources():
    for tree in TREES:
        for folder, _, files in os.walk(os.path.join(ROOT, tree)):
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.join(folder, name)


def read_allow():
    allowed = {}
    dynamic = []
    if not os.path.exists(ALLOW):
        return allowed, dynamic
    with open(ALLOW, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            kind, _, rest = line.partition(" ")
            literal, _, reason = rest.partition(" # ")
            literal = literal.strip()
            if not reason.strip():
                raise SystemExit(f"{ALLOW}:{number}: an entry needs its reason after ' # '")
            if kind == "dynamic-key":
                dynamic.append(re.compile(literal))
            elif kind == "text":
                allowed[json.loads(literal)] = reason.strip()
            elif kind == "file":
                allowed["file:" + literal] = reason.strip()
            else:
                raise SystemExit(f"{ALLOW}:{number}: unknown kind {kind!r} (text, file, dynamic-key)")
    return allowed, dynamic


# Sentence-like: two words of letters. Single words are names, keys, columns and units far more
# often than texts, and the widget check above already covers those that reach a widget.
PROSE = re.compile(r"[A-Za-z]{2,}\s+[A-Za-z]{2,}")
# What the statement around a literal says about where the literal goes, tested in this order.
LITERAL_CLASSES = (
    ("log", re.compile(r"\b(?:qDebug|qWarning|qInfo|qCritical|qFatal|q?printf|fprintf|fputs|std::cerr|std::cout|log\w*|Log\w*|png_error)\b")),
    ("assertion", re.compile(r"\bstatic_assert\b|\bQ_ASSERT\w*\b")),
    ("error", re.compile(r"\*\s*error\w*\s*=|\berror\w*\s*=|\bBriskenError\b|\bfailWithError\s*\(|\bsetLastErrStr\s*\(|"
                         r"\b(?:fail|refuse|abandon|setError)\w*\s*\(|\.(?:message|error)\s*=", re.I)),
)
SQL = re.compile(r"^\s*(?:SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|BEGIN|COMMIT|ROLLBACK|PRAGMA|FROM|WHERE)\b|^\s*,|"
                 r"\b(?:integer|real|text|datetime|blob)$|\bFROM\b.*\bWHERE\b")
MARKUP = re.compile(r"<[a-z/][^>]*>|\{[^}]*:[^}]*;")
DATE_FORMAT = re.compile(r"\byyyy\b|\bHH:mm\b")


def statement_before(code, pos):
    """The code from the start of the literal's statement (or enclosing brace) up to the literal."""
    start = max(code.rfind(";", 0, pos), code.rfind("{", 0, pos), code.rfind("}", 0, pos))
    return code[start + 1:pos]


def classify(code, lit):
    if SQL.search(lit.text):
        return "sql"
    if MARKUP.search(lit.text):
        return "markup"
    if DATE_FORMAT.search(lit.text):
        return "format"
    before = statement_before(code, lit.start)
    for name, pattern in LITERAL_CLASSES:
        if pattern.search(before):
            return name
    return "other"


def prose_literals(code, lits):
    """(literal, class) for every sentence-like literal that is neither a key nor a look-up's text."""
    out = []
    for index, lit in enumerate(lits):
        if KEY.match(lit.text) or not PROSE.search(lit.text):
            continue
        if index > 0 and KEY.match(lits[index - 1].text):
            continue
        out.append((lit, classify(code, lit)))
    return out


def main():
    list_only = "--list" in sys.argv
    report = "--report" in sys.argv
    add_missing = "--add-missing" in sys.argv
    prune = "--prune" in sys.argv
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    allowed, dynamic = read_allow()

    lookups = {}      # key -> [(file, line, default)]
    named = set()     # every key-shaped literal in code
    user_texts = []   # (file, line, call, text)
    prose = []        # (file, line, class, text, allowed)
    for path in sources():
        rel = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as f:
            code = strip_comments(f.read())
        lits = literals(code)
        for index, lit in enumerate(lits):
            if KEY.match(lit.text):
                named.add(lit.text)
                if index + 1 < len(lits) and not KEY.match(lits[index + 1].text):
                    nxt = lits[index + 1]
                    between = code[unwrap_end(code, lit):nxt.start]
                    if re.fullmatch(r"\s*,\s*(?:(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|tr)\s*\(\s*)?", between):
                        lookups.setdefault(lit.text, []).append((rel, line_of(code, lit.start), nxt.text))
        file_allowed = any(k.startswith("file:") and fnmatch.fnmatch(rel, k[5:]) for k in allowed)
        for lit, kind in prose_literals(code, lits):
            prose.append((rel, line_of(code, lit.start), kind, lit.text, file_allowed or lit.text in allowed))
        if file_allowed:
            continue
        for m in list(WIDGET.finditer(code)) + list(FIELD.finditer(code)):
            rest = code[m.end():]
            lm = re.match(r"\s*(?:(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString|tr)\s*\(\s*)?(?:u8|u|L)?\"((?:[^\"\\\n]|\\.)*)\"", rest)
            if not lm:
                continue
            text = unescape(lm.group(1))
            if KEY.match(text) or not re.search(r"[A-Za-z]", text):
                continue
            user_texts.append((rel, line_of(code, m.start()), m.group(1), text))

    if add_missing or prune:
        added = removed = 0
        if add_missing:
            for key, uses in sorted(lookups.items()):
                if key not in table:
                    table[key] = uses[0][2]
                    added += 1
        if prune:
            for key in list(table):
                if key not in named and not any(p.fullmatch(key) for p in dynamic):
                    del table[key]
                    removed += 1
        with open(TABLE, "w", encoding="utf-8") as f:
            json.dump(table, f, ensure_ascii=False, indent=4)
            f.write("\n")
        print(f"check-strings: added {added} entries with the code's default texts, removed {removed} that no code names")
        return 0

    problems = []
    for key, uses in sorted(lookups.items()):
        if key not in table:
            rel, line, default = uses[0]
            problems.append(f"{rel}:{line}: key {key} has no English entry (default {default!r})")
            continue
        for rel, line, default in uses:
            if default != table[key] and default.replace("%@", "%1") != table[key].replace("%@", "%1"):
                problems.append(f"{rel}:{line}: default text of {key} differs from the English entry: "
                                f"{default!r} in code, {table[key]!r} in the table")
    for key in table:
        if key not in named and not any(p.fullmatch(key) for p in dynamic):
            problems.append(f"resources/strings/en.json: entry {key} is named by no code")
    for rel, line, call, text in user_texts:
        if text in allowed:
            continue
        problems.append(f"{rel}:{line}: literal user text in {call}(): {text!r}")

    for rel, line, kind, text, ok in prose:
        if kind == "error" and not ok:
            problems.append(f"{rel}:{line}: literal error text: {text!r}")

    if report:
        counts = {}
        for rel, line, kind, text, ok in prose:
            label = "allowed" if ok else kind
            tree = rel.split("/")[0]
            counts.setdefault(tree, {}).setdefault(label, 0)
            counts[tree][label] += 1
            print(f"{label:9} {rel}:{line}: {text!r}")
        labels = ("error", "other", "log", "sql", "markup", "format", "assertion", "allowed")
        print()
        print(f"{'':14}" + "".join(f"{l:>10}" for l in labels) + f"{'total':>10}")
        for tree in sorted(counts):
            row = counts[tree]
            print(f"{tree:14}" + "".join(f"{row.get(l, 0):>10}" for l in labels) + f"{sum(row.values()):>10}")
        return 0
    if list_only:
        for rel, line, call, text in user_texts:
            print(f"{rel}:{line}: {call}: {text!r}")
        return 0
    for p in problems:
        print(p)
    if problems:
        print(f"check-strings: {len(problems)} problems ({len(lookups)} keys looked up, {len(table)} English entries)")
        return 1
    print(f"check-strings: {len(lookups)} keys looked up, {len(table)} English entries, "
          f"{len(allowed)} allowed literals")
    return 0


if __name__ == "__main__":
    sys.exit(main())
