#!/usr/bin/env python3
"""The layer check against small source trees made for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def breaches(self, files):
        """The breaches found in a tree of the given files and their texts."""
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "model"))
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
            return check_layers.check(root, [])

    def test_includes_by_layer(self):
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
                found = self.breaches({name: text})
                self.assertEqual(len(found), expected, found)
                if expected:
                    self.assertIn(name, found[0])


if __name__ == "__main__":
    unittest.main()
