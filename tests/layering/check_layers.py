#!/usr/bin/env python3
"""Checks the layers of the source tree through the #include lines.

Each source folder is a library; a folder may include its own headers and
those of the folders below it, never those of a folder above it. The lowest
layers (model and editing) are plain logic and read no Qt Gui or Qt Widgets
header. The model's machinery behind its interface (model/detail) is
included by the model's own files only.

    check_layers.py <source root> [<Qt include dir> ...]

The Qt include directories, when given (those of the QtGui, QtWidgets, ...
modules are used, others passed over), name every Gui and Widgets header
(<QPainter>, <qpainter.h>); the module prefixed forms (<QtWidgets/QDialog>)
are recognised without them. Prints one line per breach; exits 1 if any.
"""
import os
import re
import sys

# Bottom first. A nested folder (statemachines/analysis) is a layer of its
# own: the state-machine analyses need only the model and the editing
# layer, and the state-machine editor above builds on them.
LAYERS = [
    "settings",
    "model",
    "editing",
    "statemachines/analysis",
    "diagrams",
    "statemachines",
    "persistence",
    "shell",
    "dialogs",
    "reports",
    "update",
    "app",
]

# Folders that may not read a Qt Gui or Qt Widgets header.
CORE_ONLY = ["settings", "model", "editing", "statemachines/analysis"]

# Folders of a layer that only the layer's own files may include.
PRIVATE = {"model/detail": "model"}

GUI_MODULES = ("QtGui", "QtWidgets", "QtPrintSupport", "QtSvg", "QtOpenGL")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".cxx")


def layer_of(path):
    """The layer a path relative to the root belongs to, or None."""
    best = None
    for layer in LAYERS:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def gui_headers(include_dirs):
    names = set()
    for directory in include_dirs:
        module = os.path.basename(os.path.normpath(directory))
        if module in GUI_MODULES and os.path.isdir(directory):
            names.update(os.listdir(directory))
    return names


def is_gui_header(target, names):
    module = target.split("/", 1)[0]
    if module in GUI_MODULES:
        return True
    return "/" not in target and target in names


def check(root, include_dirs):
    rank = {layer: index for index, layer in enumerate(LAYERS)}
    names = gui_headers(include_dirs)
    breaches = []
    for layer in LAYERS:
        top = os.path.join(root, layer)
        if not os.path.isdir(top):
            continue
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                own = layer_of(relative)
                if own != layer:
                    continue  # a nested layer, checked on its own
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        quote, target = match.groups()
                        where = f"{relative}:{number}"
                        if quote == '"':
                            other = layer_of(target)
                            if other is not None and rank[other] > rank[own]:
                                breaches.append(
                                    f"{where}: {own} includes {target}, "
                                    f"from the layer {other} above it")
                        for folder, owner in PRIVATE.items():
                            if target.startswith(folder + "/") and own != owner:
                                breaches.append(
                                    f"{where}: {own} includes {target}, "
                                    f"which only {owner} may include")
                        if own in CORE_ONLY and is_gui_header(target, names):
                            breaches.append(
                                f"{where}: {own} includes the Qt Gui header {target}")
    return breaches


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    if not os.path.isdir(os.path.join(root, "model")):
        print(f"{root}: not the source root (no model folder)", file=sys.stderr)
        return 2
    breaches = check(root, argv[2:])
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
