#!/usr/bin/env python3
"""The layer table's check of includes and link lines, on small source trees
made for each case."""
import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree's libraries as the real ones are declared: each folder's library
# exposes its folder and links the libraries named.
LIBRARY = """add_library({name} STATIC a.cpp)
torvale_expose({name} {folder})
target_link_libraries({name} PUBLIC {links})
"""


def library(name, folder, links):
    return LIBRARY.format(name=name, folder=folder, links=" ".join(links))


# The libraries of the lower folders, linked as the real ones are.
LOWER = {
    "settings/CMakeLists.txt": library("torvale_settings", "settings", ["Qt6::Core"]),
    "model/CMakeLists.txt": library("torvale_model", "model", ["torvale_settings", "Qt6::Core"]),
    "editing/CMakeLists.txt": library("torvale_editing", "editing", ["torvale_model", "torvale_settings"]),
    "diagrams/figures/CMakeLists.txt": library("torvale_figures", "diagrams/figures",
                                               ["torvale_editing", "torvale_model", "torvale_settings",
                                                "Qt6::Gui"]),
    "http/CMakeLists.txt": library("torvale_http", "http", ["Qt6::Core", "CURL::libcurl"]),
}


def write_tree(root, files):
    """Writes the given files and their texts under root, beside a model folder."""
    os.makedirs(os.path.join(root, "model"))
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


class LayerTableTest(unittest.TestCase):
    def breaches(self, files, qt_headers=None):
        """Every breach found in a tree of the given files and their texts."""
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            include_dirs = []
            for module, names in (qt_headers or {}).items():
                directory = os.path.join(root, "qt", module)
                os.makedirs(directory)
                for header in names:
                    open(os.path.join(directory, header), "w").close()
                include_dirs.append(directory)
            link_breaches, linked = check_layers.check_links(root)
            return link_breaches + check_layers.check(root, include_dirs, linked)

    def test_the_table_is_a_graph_without_cycles(self):
        self.assertEqual(check_layers.table_breaches(), [])
        with mock.patch.dict(check_layers.USES, {"settings": ["editing"]}):
            found = check_layers.table_breaches()
        self.assertTrue(any("cycle" in b for b in found), found)
        with mock.patch.dict(check_layers.USES, {"settings": ["nowhere"]}):
            self.assertEqual(len(check_layers.table_breaches()), 1)

    def test_includes_against_the_table_and_the_links(self):
        cases = [
            # (file, its include, breaches expected)
            ("editing/a.cpp", '#include "model/mm_db.h"\n', 0),
            ("editing/a.cpp", '#include "diagrams/figures/edg_db.h"\n', 1),
            ("diagrams/figures/a.cpp", '#include "editing/main_evh.h"\n', 0),
            ("diagrams/figures/a.h", '#include "diagrams/draw_area.h"\n', 1),
            ("widgets/a.cpp", '#include "shell/main_w.h"\n', 1),
            ("dialogs/a.cpp", '#include "shell/element_tree.h"\n', 1),
            ("dialogs/torvale_dialogs.h", '#include "shell/ports/shell_ports.h"\n', 0),
            ("dialogs/torvale_dialogs.h", '#include "shell/main_w.h"\n', 1),
            ("reports/a.cpp", '#include "shell/project.h"\n', 1),
            ("persistence/a.cpp", '#include "model/detail/block_pool.h"\n', 1),
            # The table lets editing use settings, but its library does not link it.
            ("editing/a.cpp", '#include "settings/prj_cst.h"\n', 0),
            ("diagrams/figures/a.cpp", '#include "http/http_client.h"\n', 1),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name, text=text):
                found = self.breaches(dict(LOWER, **{name: text}))
                self.assertEqual(len(found), expected, found)
                if expected:
                    self.assertIn(name, found[0])

    def test_an_include_of_a_library_not_linked(self):
        cmake = dict(LOWER)
        cmake["editing/CMakeLists.txt"] = library("torvale_editing", "editing", ["torvale_model"])
        cmake["model/CMakeLists.txt"] = library("torvale_model", "model", ["Qt6::Core"])
        found = self.breaches(dict(cmake, **{"editing/a.cpp": '#include "settings/prj_cst.h"\n'}))
        self.assertEqual(len(found), 1, found)
        self.assertIn("no library of editing links", found[0])

    def test_qt_headers_by_folder(self):
        qt = {"QtGui": ["QPainter", "QFont"], "QtWidgets": ["QWidget"]}
        cases = [
            ("settings/a.cpp", "#include <QString>\n", 0),
            ("settings/a.cpp", "#include <QFont>\n", 1),
            ("editing/a.cpp", "#include <QtGui/QFont>\n", 1),
            ("diagrams/figures/a.cpp", "#include <QPainter>\n", 0),
            ("diagrams/figures/a.cpp", "#include <QWidget>\n", 1),
            ("diagrams/figures/a.cpp", "#include <QtWidgets/QWidget>\n", 1),
            ("diagrams/a.cpp", "#include <QWidget>\n", 0),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name, text=text):
                found = self.breaches(dict(LOWER, **{name: text}), qt)
                self.assertEqual(len(found), expected, found)

    def test_link_lines(self):
        cases = [
            # (CMakeLists.txt, its text, breaches expected)
            ("persistence/CMakeLists.txt",
             library("torvale_persistence", "persistence", ["torvale_figures", "torvale_http", "Qt6::Gui"]), 0),
            ("persistence/CMakeLists.txt",
             library("torvale_persistence", "persistence", ["torvale_diagrams"]), 2),
            ("persistence/CMakeLists.txt",
             library("torvale_persistence", "persistence", ["torvale_figures", "Qt6::Widgets"]), 1),
            ("widgets/CMakeLists.txt", library("torvale_widgets", "widgets", ["torvale_figures"]), 1),
            ("widgets/CMakeLists.txt", "add_library(torvale_widgets STATIC a.cpp)\n", 1),
            ("widgets/CMakeLists.txt", library("torvale_widgets", "shell", []), 2),
            ("widgets/CMakeLists.txt",
             library("torvale_widgets", "widgets", []) +
             "target_include_directories(torvale_widgets PUBLIC ${CMAKE_SOURCE_DIR})\n", 1),
            ("widgets/CMakeLists.txt",
             library("torvale_widgets", "widgets", []) +
             "target_include_directories(torvale_widgets PRIVATE ${PROJECT_SOURCE_DIR}/shell)\n", 1),
            # Comments, bracket arguments and quoted parentheses are no commands.
            ("widgets/CMakeLists.txt",
             "# target_link_libraries(torvale_widgets PUBLIC torvale_figures)\n"
             "#[[ target_link_libraries(torvale_widgets PUBLIC torvale_figures) ]]\n"
             'message("target_link_libraries(torvale_widgets PUBLIC torvale_figures)")\n' +
             library("torvale_widgets", "widgets", ["[[torvale_settings]]"]), 0),
        ]
        diagrams = {"diagrams/CMakeLists.txt": library("torvale_diagrams", "diagrams", ["Qt6::Widgets"])}
        for name, text, expected in cases:
            with self.subTest(name=name, text=text):
                found = self.breaches(dict(LOWER, **diagrams, **{name: text}))
                self.assertEqual(len(found), expected, found)

    def test_limited_programs(self):
        xml = library("torvale_xml", "persistence", ["torvale_settings", "Qt6::Core"])
        fuzz = "add_executable(xml_fuzz f.cpp)\ntarget_link_libraries(xml_fuzz PRIVATE torvale_xml)\n"
        kvx = ("add_executable(kvx_fuzz f.cpp)\n"
               "target_link_libraries(kvx_fuzz PRIVATE torvale_figures Qt6::Gui)\n")
        cases = [
            (xml, fuzz + kvx, 0),
            (xml.replace("Qt6::Core", "torvale_http"), fuzz, 4),
            (xml, fuzz.replace("torvale_xml)", "torvale_xml Qt6::Gui)"), 1),
            (xml, kvx.replace("Qt6::Gui", "Qt6::Widgets"), 1),
        ]
        for persistence, tests, expected in cases:
            with self.subTest(persistence=persistence, tests=tests):
                found = self.breaches(dict(LOWER, **{"persistence/CMakeLists.txt": persistence,
                                                     "tests/CMakeLists.txt": tests}))
                self.assertEqual(len(found), expected, found)

    def test_the_source_tree(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        link_breaches, linked = check_layers.check_links(root)
        self.assertEqual(link_breaches, [])
        self.assertIn("diagrams/figures", linked["persistence"])
        self.assertNotIn("diagrams", linked["persistence"])
        self.assertNotIn("shell", linked["widgets"])
        # The dialogs, reports and update check reach the main window through
        # its ports alone.
        for folder in ("dialogs", "reports", "update"):
            self.assertIn("shell/ports", linked[folder])
            self.assertNotIn("shell", linked[folder])

    def test_includes_by_layer_without_link_lines(self):
        cases = [
            # (file, its include, breaches expected)
            ("editing/a.cpp", '#include "model/mm_db.h"\n', 0),
            ("model/a.h", '#include "editing/command.h"\n', 1),
            ("model/a.cpp", '#include "model/detail/pointer_map.h"\n', 0),
            ("model/detail/b.h", '#include "model/detail/pointer_map.h"\n', 0),
            ("editing/a.h", '#include "model/detail/pointer_map.h"\n', 1),
            ("statemachines/analysis/a.cpp", '#include "model/detail/walk_marks.h"\n', 1),
            ("persistence/a.cpp", '  #  include "model/detail/block_pool.h"\n', 1),
            ("diagrams/a.cpp", "#include <model/detail/pointer_map.h>\n", 1),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name, text=text):
                with tempfile.TemporaryDirectory() as root:
                    write_tree(root, {name: text})
                    found = check_layers.check(root, [])
                self.assertEqual(len(found), expected, found)
                if expected:
                    self.assertIn(name, found[0])


if __name__ == "__main__":
    unittest.main()
