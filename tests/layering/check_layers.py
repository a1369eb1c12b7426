#!/usr/bin/env python3
"""Checks the layers of the source tree against the table of folders.

Each source folder is a library (a nested folder such as
statemachines/analysis is one of its own), and USES names, for each folder,
the folders it may use: whose headers it may include and whose libraries it
may link. The table is a directed acyclic graph. Checked, from the #include
lines of the folders' sources and from the CMakeLists.txt files:

- each include of another folder's header is of a folder the table lets the
  including folder use, and of a library that the including folder's
  libraries link (themselves or through the libraries they link);
- each torvale_* library a folder's library links (target_link_libraries)
  is of the folder itself or of a folder the table lets it use;
- each folder stays within its part of Qt (TOOLKIT): the plain logic reads
  and links no Qt Gui, the figure models no Qt Widgets;
- the folders of PRIVATE are included by their owner's files only;
- each library exposes its own folder alone (torvale_expose) and no library
  or program is given the whole source tree as an include directory;
- the programs and libraries of TARGET_LIMITS link none of what they may not.

    check_layers.py <source root> [<Qt include dir> ...]

The Qt include directories, when given (those of the QtGui, QtWidgets, ...
modules are used, others passed over), name every Gui and Widgets header
(<QPainter>, <qpainter.h>); the module prefixed forms (<QtWidgets/QDialog>)
are recognised without them. Prints one line per breach; exits 1 if any.
"""
import os
import re
import sys

# Each folder and the folders it may use, lowest first. A folder uses only
# what it names: what a folder it uses uses in turn is not named for it.
USES = {
    "settings": [],
    "model": ["settings"],
    "editing": ["model", "settings"],
    "statemachines/analysis": ["editing", "model", "settings"],
    "diagrams/figures": ["editing", "model", "settings"],
    "statemachines/figures": ["diagrams/figures", "statemachines/analysis", "editing", "model", "settings"],
    "http": [],
    "shell/ports": [],
    "persistence": ["http", "statemachines/figures", "diagrams/figures", "editing", "model", "settings"],
    "widgets": ["settings"],
    "diagrams": ["diagrams/figures", "widgets", "editing", "model", "settings"],
    "statemachines": ["diagrams", "statemachines/figures", "statemachines/analysis", "diagrams/figures",
                      "widgets", "editing", "model", "settings"],
    "shell": ["shell/ports", "statemachines", "diagrams", "persistence", "statemachines/figures",
              "diagrams/figures", "widgets", "editing", "model", "settings"],
    "dialogs": ["shell/ports", "diagrams/figures", "widgets", "editing", "model", "settings"],
    "reports": ["dialogs", "shell/ports", "statemachines", "diagrams", "persistence", "diagrams/figures",
                "widgets", "editing", "model", "settings"],
    "update": ["reports", "shell/ports", "persistence", "http", "widgets", "settings"],
    "app": ["update", "reports", "dialogs", "shell", "shell/ports", "persistence", "statemachines", "diagrams",
            "statemachines/figures", "statemachines/analysis", "diagrams/figures", "widgets", "http",
            "editing", "model", "settings"],
}

# The part of Qt each folder may use: "core" (Qt Core alone), "gui" (no
# Qt Widgets); the folders not named may use widgets.
TOOLKIT = {
    "settings": "core",
    "model": "core",
    "editing": "core",
    "statemachines/analysis": "core",
    "http": "core",
    "shell/ports": "core",
    "diagrams/figures": "gui",
    "statemachines/figures": "gui",
    "persistence": "gui",
}

# Folders of a layer that only the layer's own files may include.
PRIVATE = {"model/detail": "model"}

# Libraries and programs that may link none of the named targets, directly
# or through the libraries they link, nor a Qt module above the named part.
TARGET_LIMITS = {
    # The XML layer and its fuzz target: Qt Core, no network.
    "torvale_xml": ("core", ["torvale_http", "CURL::libcurl"]),
    "xml_fuzz": ("core", ["torvale_http", "CURL::libcurl"]),
    "xml_fuzz_replay": ("core", ["torvale_http", "CURL::libcurl"]),
    "torvale_xml_io": ("core", []),
    # The project-file reader's fuzz target: the figure models, no widgets.
    "kvx_fuzz": ("gui", []),
    "kvx_fuzz_replay": ("gui", []),
}

LEVELS = {"core": 0, "gui": 1, "widgets": 2}
QT_MODULE_LEVELS = {
    "QtGui": "gui",
    "QtOpenGL": "gui",
    "QtSvg": "gui",
    "QtWidgets": "widgets",
    "QtPrintSupport": "widgets",
    "QtOpenGLWidgets": "widgets",
    "QtSvgWidgets": "widgets",
}
# The Qt libraries by the part of Qt they bring.
QT_TARGET_LEVELS = {
    "Qt6::Gui": "gui",
    "Qt6::OpenGL": "gui",
    "Qt6::Svg": "gui",
    "Qt6::Test": "gui",
    "Qt6::Widgets": "widgets",
    "Qt6::PrintSupport": "widgets",
    "Qt6::OpenGLWidgets": "widgets",
    "Qt6::SvgWidgets": "widgets",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".cxx")
SKIPPED_DIRECTORIES = (".git",)


def folder_of(path):
    """The folder of USES a path relative to the root belongs to, or None."""
    best = None
    for folder in USES:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def qt_headers(include_dirs):
    """Each Qt Gui and Widgets header name, with the part of Qt it is of."""
    names = {}
    for directory in include_dirs:
        module = os.path.basename(os.path.normpath(directory))
        level = QT_MODULE_LEVELS.get(module)
        if level is not None and os.path.isdir(directory):
            for name in os.listdir(directory):
                names[name] = level
    return names


def qt_level_of_header(target, names):
    """The part of Qt an included header is of: None for Qt Core and others."""
    module = target.split("/", 1)[0]
    if module in QT_MODULE_LEVELS:
        return QT_MODULE_LEVELS[module]
    if "/" not in target:
        return names.get(target)
    return None


def table_breaches():
    """The table itself: known folders, no cycle."""
    breaches = []
    for folder, used in USES.items():
        for other in used:
            if other not in USES:
                breaches.append(f"table: {folder} uses {other}, which is no folder of the table")
            elif other == folder:
                breaches.append(f"table: {folder} names itself")
    edges = {folder: list(used) for folder, used in USES.items()}
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for other in edges.get(folder, []):
            if state.get(other) == "open":
                cycle = trail[trail.index(other):] + [other] if other in trail else [folder, other]
                breaches.append("table: a cycle " + " -> ".join(cycle))
            elif other in edges and other not in state:
                visit(other, trail + [other])
        state[folder] = "done"

    for folder in edges:
        if folder not in state:
            visit(folder, [folder])
    return breaches


def source_files(root):
    """Every source of the folders of the table, relative to the root, with its folder."""
    for top in sorted({folder.split("/", 1)[0] for folder in USES}):
        start = os.path.join(root, top)
        if not os.path.isdir(start):
            continue
        for directory, subdirectories, files in os.walk(start):
            subdirectories[:] = sorted(d for d in subdirectories if d not in SKIPPED_DIRECTORIES)
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(directory, name)
                    relative = os.path.relpath(path, root).replace(os.sep, "/")
                    yield path, relative, folder_of(relative)


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def include_edges(root):
    """Each include of another folder's header: (file, line, folder, header, its folder)."""
    for path, relative, own in source_files(root):
        if own is None:
            continue
        for number, _, target in includes_of(path):
            other = folder_of(target) if "/" in target else None
            yield relative, number, own, target, other


def check(root, include_dirs, linked=None):
    """The breaches of the includes. linked, when given, maps each folder to
    the folders whose libraries its libraries link, directly or not; the
    includes of a folder it does not name are checked against the table
    alone."""
    names = qt_headers(include_dirs)
    breaches = []
    for path, relative, own in source_files(root):
        if own is None:
            continue
        ceiling = TOOLKIT.get(own, "widgets")
        for number, _, target in includes_of(path):
            where = f"{relative}:{number}"
            other = folder_of(target) if "/" in target else None
            if other is not None and other != own:
                if other not in USES[own]:
                    breaches.append(f"{where}: {own} includes {target}, "
                                    f"but the table does not let {own} use {other}")
                elif linked is not None and own in linked and other not in linked[own]:
                    breaches.append(f"{where}: {own} includes {target}, "
                                    f"but no library of {own} links the library of {other}")
            for folder, owner in PRIVATE.items():
                if target.startswith(folder + "/") and own != owner:
                    breaches.append(f"{where}: {own} includes {target}, "
                                    f"which only {owner} may include")
            level = qt_level_of_header(target, names)
            if level is not None and LEVELS[level] > LEVELS[ceiling]:
                what = "Qt Gui" if level == "gui" else "Qt Widgets"
                breaches.append(f"{where}: {own} includes the {what} header {target}")
    return breaches


# --- The CMake files ---------------------------------------------------------

# A comment (bracket or line) or the start of a command; then the tokens of
# its arguments: bracket arguments, quoted ones, unquoted ones, parentheses
# and comments.
COMMAND_OR_COMMENT = re.compile(r"#\[(=*)\[.*?\]\1\]|#[^\n]*|([A-Za-z_][A-Za-z0-9_]*)\s*\(", re.S)
ARGUMENT = re.compile(r'\[(=*)\[.*?\]\1\]|"(?:\\.|[^"\\])*"|[^\s()"#]+|\(|\)|#[^\n]*', re.S)


def cmake_commands(text):
    """Each command of a CMake file: its name (lower case) and its arguments."""
    at = 0
    while True:
        match = COMMAND_OR_COMMENT.search(text, at)
        if not match:
            return
        at = match.end()
        if match.group(2) is None:
            continue  # a comment
        name = match.group(2).lower()
        depth = 1
        arguments = []
        while depth > 0:
            token = ARGUMENT.search(text, at)
            if not token:
                return
            at = token.end()
            value = token.group(0)
            if value.startswith("#"):
                continue
            if value == "(":
                depth += 1
            elif value == ")":
                depth -= 1
            elif value.startswith('"'):
                arguments.append(value[1:-1])
            elif value.startswith("["):
                arguments.append(value[value.index("[", 1) + 1:value.rindex("]", 0, -1)])
            else:
                arguments.append(value)
        yield name, arguments


class TARGET:
    def __init__(self, name, folder, kind):
        self.name = name
        self.folder = folder
        self.kind = kind  # "library", "interface", "program"
        self.links = []
        self.exposed = []


def read_targets(root):
    """The targets of every CMakeLists.txt below the root, by name, and the
    breaches of their include directories."""
    targets = {}
    breaches = []
    for directory, subdirectories, files in os.walk(root):
        subdirectories[:] = sorted(d for d in subdirectories
                                   if d not in SKIPPED_DIRECTORIES and not d.startswith("build"))
        if "CMakeLists.txt" not in files:
            continue
        relative = os.path.relpath(directory, root).replace(os.sep, "/")
        folder = "" if relative == "." else relative
        path = os.path.join(directory, "CMakeLists.txt")
        with open(path, encoding="utf-8") as cmake_file:
            text = cmake_file.read()
        where = f"{folder + '/' if folder else ''}CMakeLists.txt"
        for name, arguments in cmake_commands(text):
            if not arguments or arguments[0].startswith("$"):
                continue  # inside a function, on its parameters
            first = arguments[0]
            if name == "add_library":
                kind = "interface" if "INTERFACE" in arguments[1:2] else "library"
                targets[first] = TARGET(first, folder, kind)
            elif name == "add_executable":
                targets[first] = TARGET(first, folder, "program")
            elif name in ("torvale_add_test", "torvale_add_bench"):
                program = TARGET(arguments[arguments.index("NAME") + 1], folder, "program")
                program.links += keyword_values(arguments, "LIBS")
                if name == "torvale_add_test":
                    program.links += ["torvale_test_main", "torvale_test_dump"]
                else:
                    program.links += ["torvale_bench_headers"]
                    if "QT_MAIN" in arguments[:-1]:
                        qt_main = arguments[arguments.index("QT_MAIN") + 1]
                        program.links.append("Qt6::Widgets" if qt_main == "WIDGETS" else "Qt6::Gui")
                targets[program.name] = program
            elif name == "target_link_libraries" and first in targets:
                targets[first].links += [a for a in arguments[1:]
                                         if a not in ("PUBLIC", "PRIVATE", "INTERFACE") and "$" not in a]
            elif name == "torvale_expose" and first in targets and len(arguments) > 1:
                targets[first].exposed.append(arguments[1])
            elif name == "target_include_directories":
                for argument in arguments[1:]:
                    if re.search(r"\$\{(CMAKE|PROJECT)(_CURRENT)?_SOURCE_DIR\}", argument):
                        breaches.append(f"{where}: {first} is given the include directory {argument}; "
                                        f"a library exposes its own folder through torvale_expose")
    return targets, breaches


def keyword_values(arguments, keyword):
    """The values after a keyword of a function's arguments, up to the next keyword."""
    if keyword not in arguments:
        return []
    values = []
    for argument in arguments[arguments.index(keyword) + 1:]:
        if re.fullmatch(r"[A-Z_]+", argument):
            break
        values.append(argument)
    return values


def closure(targets, name):
    """Every target a target links, directly or through the ones it links."""
    seen = set()
    todo = [name]
    while todo:
        current = todo.pop()
        for linked in targets[current].links if current in targets else []:
            if linked not in seen:
                seen.add(linked)
                todo.append(linked)
    return seen


def qt_level(names):
    level = "core"
    for name in names:
        found = QT_TARGET_LEVELS.get(name)
        if found and LEVELS[found] > LEVELS[level]:
            level = found
    return level


def check_links(root):
    """The breaches of the link lines; and, for each folder, the folders whose
    libraries its libraries link, directly or not."""
    targets, breaches = read_targets(root)
    folder_of_target = {t.name: t.folder for t in targets.values() if t.kind != "program"}
    linked = {}
    for target in sorted(targets.values(), key=lambda t: t.name):
        own = target.folder
        where = f"{own}/CMakeLists.txt: {target.name}"
        reached = closure(targets, target.name)
        if own in USES:
            if target.kind == "library" and own not in target.exposed:
                breaches.append(f"{where} does not expose its folder (torvale_expose({target.name} {own}))")
            for folder in target.exposed:
                if folder != own:
                    breaches.append(f"{where} exposes {folder}, which is not its own folder")
            for name in target.links:
                other = folder_of_target.get(name)
                if other is None or other == own or other not in USES:
                    continue
                if other not in USES[own]:
                    breaches.append(f"{where} links {name}, "
                                    f"but the table does not let {own} use {other}")
            if target.kind != "program":
                folders = linked.setdefault(own, set())
                folders.update(folder_of_target[n] for n in reached if n in folder_of_target)
            ceiling = TOOLKIT.get(own, "widgets")
            level = qt_level(reached)
            if LEVELS[level] > LEVELS[ceiling]:
                breaches.append(f"{where} links Qt {'Gui' if level == 'gui' else 'Widgets'}, "
                                f"above what {own} may use")
        limit = TARGET_LIMITS.get(target.name)
        if limit is not None:
            ceiling, forbidden = limit
            level = qt_level(reached)
            if LEVELS[level] > LEVELS[ceiling]:
                breaches.append(f"{where} links Qt {'Gui' if level == 'gui' else 'Widgets'}")
            for name in forbidden:
                if name in reached:
                    breaches.append(f"{where} links {name}")
    return breaches, linked


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    if not os.path.isdir(os.path.join(root, "model")):
        print(f"{root}: not the source root (no model folder)", file=sys.stderr)
        return 2
    breaches = table_breaches()
    link_breaches, linked = check_links(root)
    breaches += link_breaches
    for folder in sorted({folder for _, _, folder in source_files(root) if folder is not None}):
        if folder not in linked:
            breaches.append(f"{folder}: no library is made of the folder's sources")
    breaches += check(root, argv[2:], linked)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} breach(es) of the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
