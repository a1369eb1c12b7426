#!/usr/bin/env python3
"""Checks that test and benchmark programs keep out of each other's way.

Two runs of the tests or the benchmarks on one machine share its temporary
folder: a file there under a fixed name is rewritten or removed by the other
run. Each run makes a folder of its own (QTemporaryDir, QTemporaryFile,
mkdtemp) instead; so no source names the shared folder itself.

A benchmark that calls SkipWithError leaves its loop (or the function) at
once: Google Benchmark ends the program when the timer is paused or resumed
after the error.

    check_runs_apart.py <source root>

Prints one line per breach; exits 1 if any.
"""
import os
import re
import sys

FOLDERS = ["tests", "bench"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".py", ".sh")

# Ways of naming the shared temporary folder itself.
SHARED_FOLDER = [
    re.compile(r"QDir::temp\s*\("),
    re.compile(r"QDir::tempPath\s*\("),
    re.compile(r"QStandardPaths::TempLocation"),
    re.compile(r"temp_directory_path\s*\("),
    re.compile(r"\btmpnam\s*\("),
    re.compile(r"\bP_tmpdir\b"),
    re.compile(r"[\"']/tmp/"),
    re.compile(r"[\"']/tmp[\"']"),
]

SKIP = re.compile(r"SkipWithError\s*\([^;]*\)\s*;")
LEAVES = re.compile(r"\s*(break|return)\b")


def strip_comments(text):
    """The text with // and /* */ comments blanked, line breaks kept."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r"//[^\n]*|/\*.*?\*/", blank, text, flags=re.S)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check(root):
    me = os.path.abspath(__file__)
    breaches = []
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                path = os.path.join(directory, name)
                if not name.endswith(SOURCE_ENDINGS) or os.path.abspath(path) == me:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                code = strip_comments(text) if name.endswith((".h", ".hpp", ".cpp", ".cc", ".cxx")) else text
                shown = os.path.relpath(path, root)
                for pattern in SHARED_FOLDER:
                    for match in pattern.finditer(code):
                        breaches.append(f"{shown}:{line_of(code, match.start())}: names the shared temporary "
                                        f"folder ({match.group(0).strip()}); make a folder of the run's own")
                for match in SKIP.finditer(code):
                    if not LEAVES.match(code, match.end()):
                        breaches.append(f"{shown}:{line_of(code, match.start())}: SkipWithError is not followed "
                                        f"by break or return")
    return breaches


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-3].strip(), file=sys.stderr)
        return 2
    breaches = check(sys.argv[1])
    for line in breaches:
        print(line)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
