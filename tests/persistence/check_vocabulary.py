#!/usr/bin/env python3
"""Checks that the project file's writer and reader spell no word of the file
themselves.

Every element and attribute name, the style-sheet instruction's target and
each fixed attribute value are listed once, in persistence/kvx_vocabulary.h;
the writer and the reader name them through those constants. A string
literal in their sources (persistence/kvx_*) that is one of those words is a
second spelling that a renaming would miss.

    check_vocabulary.py <source root>

Prints one line per breach; exits 1 if any.
"""
import os
import re
import sys

VOCABULARY = os.path.join("persistence", "kvx_vocabulary.h")
WORD = re.compile(r'\bX\(\s*\w+\s*,\s*"([^"]*)"\s*,\s*(name|value)\s*,\s*(read|written|older)\s*\)')
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')


def strip_comments(text):
    """The text with // and /* */ comments blanked, line breaks kept; string
    literals are passed over whole."""
    def blank(match):
        if match.group(0).startswith('"'):
            return match.group(0)
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/', blank, text, flags=re.S)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(root, VOCABULARY), encoding="utf-8") as f:
        words = {m.group(1) for m in WORD.finditer(f.read())}
    if len(words) < 100:
        print(f"{VOCABULARY}: only {len(words)} words read; the list's form has changed")
        return 1
    breaches = []
    folder = os.path.join(root, "persistence")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.startswith("kvx_") or not name.endswith((".h", ".cpp")) or path.endswith(VOCABULARY):
            continue
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        for m in LITERAL.finditer(text):
            if m.group(1) in words:
                line = text.count("\n", 0, m.start()) + 1
                breaches.append(f"persistence/{name}:{line}: \"{m.group(1)}\" is spelled here; "
                                f"name it through KVX_NAME")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
