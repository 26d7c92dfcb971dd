#!/usr/bin/env python3
"""The layer check on small trees: each case plants one include in a tree that keeps the rule
and expects the check to pass or to name the line and the broken rule."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-layers")

loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
spec = importlib.util.spec_from_loader("check_layers", loader)
check_layers = importlib.util.module_from_spec(spec)
loader.exec_module(check_layers)

ARCHITECTURE = """# How the module is built

## The layer rule
Some prose that names `collection/NotAnInterface.h` outside the list.

### Declared interfaces
- `collection/CustodiaInterface.h`: the custody screens.

## Naming
- `partners/Other.h` is listed under another heading.
"""

# A tree that keeps the rule: every file includes only what it may.
TREE = {
    "platform/rtl/SysUtils.h": "#pragma once\n",
    "platform/db/engine/Engine.h": '#include "platform/rtl/SysUtils.h"\n',
    "platform/db/DB.h": '#include "platform/db/engine/Engine.h"\n',
    "platform/ui/Forms.h": '#include "platform/db/DB.h"\n#include <QWidget>\n',
    "platform/report/QuickRpt.h": '#include "platform/ui/Forms.h"\n',
    "suite/interface/HostInterface.h": '#include "platform/db/DB.h"\n',
    "suite/routines/Routines.h": '#include "platform/db/DB.h"\n',
    "suite/host/Host.cpp": '#include "suite/interface/HostInterface.h"\n'
                           '#include "suite/routines/Routines.h"\n'
                           '#include "collection/CustodiaInterface.h"\n',
    "frame/U_Funcoes.h": '#include "platform/ui/Forms.h"\n',
    "library/M47203_TX58196.h": "#pragma once\n",
    "library/M47203_TX58196.cpp": '#include "library/M47203_TX58196.h"\n'
                                '#include "collection/U_Cheque.h"\n'
                                '#include "partners/U_Entidade2.h"\n'
                                '#include "suite/interface/HostInterface.h"\n',
    "collection/CustodiaInterface.h": "#pragma once\n",
    "collection/NotAnInterface.h": "#pragma once\n",
    "collection/U_Cheque.h": '#include "frame/U_Funcoes.h"\n',
    "collection/U_Cheque.cpp": '#include "U_Cheque.h"\n#include "ui_TF_Cheque.h"\n',
    "partners/U_Entidade2.h": '#include "collection/CustodiaInterface.h"\n',
    "partners/Other.h": "#pragma once\n",
    "banking/boleto/blCobranca.cpp": '#include "banking/pix/PixCobranca.h"\n',
    "banking/pix/PixCobranca.h": '#include "platform/rtl/SysUtils.h"\n',
    "services/logistics/Bindings.h": "#pragma once\n",
    "services/edocs/Bindings.cpp": '#include "services/edocs/Bindings.h"\n',
    "tests/collection/Test.cpp": '#include "partners/Other.h"\n#include "suite/routines/Routines.h"\n',
    "tests/support/Fixture.h": '#include <partners/Other.h>\n',
    "bench/engine/EngineBench.h": '#include "platform/db/engine/Engine.h"\n',
    # a subsystem that no list names: the check finds it in the tree
    "treasury/U_Fluxo_Caixa.h": '#include "frame/U_Funcoes.h"\n#include <platform/db/DB.h>\n',
    "treasury/U_Fluxo_Caixa.cpp": '#include "U_Fluxo_Caixa.h"\n#include "Colunas.inc"\n',
    "treasury/Colunas.inc": '#include "frame/U_Funcoes.h"\n',
    "partners/Regras.inc": "// a table of rules\n",
    # a build folder and a hidden one, whose files are not the tree's sources
    "build/CMakeCache.txt": "",
    "build/collection/moc_U_Cheque.cpp": '#include "partners/Other.h"\n',
    ".cache/collection/Old.cpp": '#include "partners/Other.h"\n',
    "docs/architecture.md": ARCHITECTURE,
}

# (file, include planted at its end, words the report must hold; None: allowed)
CASES = [
    ("platform/rtl/SysUtils.h", "frame/U_Funcoes.h", "platform/ includes nothing above it"),
    ("platform/db/DB.h", "suite/interface/HostInterface.h", "platform/ includes nothing above"),
    ("platform/rtl/SysUtils.h", "platform/db/DB.h", "platform/db lies above platform/rtl"),
    ("platform/db/engine/Engine.h", "platform/db/DB.h", "platform/db lies above platform/db/engine"),
    ("platform/db/DB.h", "platform/ui/Forms.h", "platform/ui lies above platform/db"),
    ("platform/ui/Forms.h", "platform/report/QuickRpt.h", "platform/report lies above"),
    ("platform/report/QuickRpt.h", "platform/rtl/SysUtils.h", None),
    ("platform/db/DB.h", "platform/Export.h", None),
    ("platform/Export.h", "platform/rtl/SysUtils.h", "platform/rtl lies above platform/"),
    ("collection/U_Cheque.cpp", "partners/U_Entidade2.h",
     "collection includes partners, which is not a declared interface"),
    ("collection/U_Cheque.cpp", "partners/Other.h", "not a declared interface"),
    ("partners/U_Entidade2.h", "collection/NotAnInterface.h", "not a declared interface"),
    ("frame/U_Funcoes.h", "collection/U_Cheque.h", "frame includes collection"),
    ("frame/U_Funcoes.h", "collection/CustodiaInterface.h", None),
    ("banking/pix/PixCobranca.h", "frame/U_Funcoes.h", None),
    ("banking/pix/PixCobranca.h", "banking/boleto/blCobranca.h", None),
    ("services/edocs/Bindings.cpp", "services/logistics/Bindings.h",
     "services/edocs includes services/logistics"),
    ("collection/U_Cheque.cpp", "library/M47203_TX58196.h", "only the library's loader"),
    ("suite/host/Host.cpp", "library/M47203_TX58196.h", "only the library's loader"),
    ("collection/U_Cheque.cpp", "suite/routines/Routines.h", "only suite/interface"),
    ("collection/U_Cheque.cpp", "suite/interface/HostInterface.h", None),
    ("suite/host/Host.cpp", "collection/U_Cheque.h", "only through its declared interfaces"),
    ("suite/routines/Routines.h", "frame/U_Funcoes.h", "only through its declared interfaces"),
    ("suite/interface/HostInterface.h", "suite/routines/Routines.h",
     "the host interface includes only platform/"),
    ("suite/interface/HostInterface.h", "collection/CustodiaInterface.h",
     "the host interface includes only platform/"),
    ("collection/U_Cheque.cpp", "../partners/U_Entidade2.h", "not a declared interface"),
    ("collection/U_Cheque.cpp", "../../outside/Thing.h", "reaches outside the tree"),
    ("tests/collection/Test.cpp", "library/M47203_TX58196.h", None),
    # in angle brackets, a file of the tree is read as the same include in quotes
    ("collection/U_Cheque.cpp", "<partners/Other.h>", "collection includes partners"),
    ("platform/rtl/SysUtils.h", "<frame/U_Funcoes.h>", "platform/ includes nothing above it"),
    ("platform/rtl/SysUtils.h", "<platform/db/DB.h>", "platform/db lies above platform/rtl"),
    ("suite/host/Host.cpp", "<library/M47203_TX58196.h>", "only the library's loader"),
    ("collection/U_Cheque.cpp", "<platform/ui/Forms.h>", None),
    ("collection/U_Cheque.cpp", "<sys/stat.h>", None),
    ("collection/U_Cheque.cpp", "<QWidget>", None),
    ("collection/U_Cheque.cpp", "<U_Cheque.h>", None),  # no folder: not a path of the tree
    # the tests' and the benchmarks' files, from any layer
    ("platform/rtl/SysUtils.h", "tests/support/Fixture.h", "tests/ is the tests'"),
    ("platform/db/DB.h", "bench/engine/EngineBench.h", "bench/ is the tests'"),
    ("platform/db/DB.h", "<tests/support/Fixture.h>", "tests/ is the tests'"),
    ("collection/U_Cheque.cpp", "tests/support/Fixture.h", "tests/ is the tests'"),
    ("suite/routines/Routines.h", "bench/engine/EngineBench.h", "bench/ is the tests'"),
    ("library/M47203_TX58196.cpp", "tests/support/Fixture.h", "tests/ is the tests'"),
    ("tests/collection/Test.cpp", "bench/engine/EngineBench.h", None),
    # a top-level folder of the tree that no list names is a subsystem like the others
    ("collection/U_Cheque.cpp", "treasury/U_Fluxo_Caixa.h", "collection includes treasury"),
    ("treasury/U_Fluxo_Caixa.h", "partners/Other.h", "treasury includes partners"),
    ("treasury/U_Fluxo_Caixa.cpp", "suite/routines/Routines.h", "only suite/interface"),
    ("platform/ui/Forms.h", "treasury/U_Fluxo_Caixa.h", "platform/ includes nothing above"),
    ("suite/host/Host.cpp", "treasury/U_Fluxo_Caixa.h", "only through its declared interfaces"),
    ("treasury/U_Fluxo_Caixa.cpp", "treasury/Colunas.inc", None),
    # .inc files: their own includes are read, and an include of one is an include
    ("treasury/Colunas.inc", "partners/Other.h", "treasury includes partners"),
    ("treasury/Colunas.inc", "<collection/U_Cheque.h>", "treasury includes collection"),
    ("collection/U_Cheque.cpp", "partners/Regras.inc", "collection includes partners"),
    ("partners/Regras.inc", "library/M47203_TX58196.h", "only the library's loader"),
    # a quoted include is first looked for beside the including file, as the compiler does
    ("services/edocs/Bindings.cpp", "Bindings.h", None),
    ("treasury/U_Fluxo_Caixa.cpp", "../partners/Other.h", "treasury includes partners"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class CheckLayers(unittest.TestCase):
    def tree(self, extra=None):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        files = dict(TREE)
        files["platform/Export.h"] = "#pragma once\n"
        files.update(extra or {})
        write_tree(folder.name, files)
        return folder.name

    def test_a_tree_that_keeps_the_rule_passes(self):
        self.assertEqual(check_layers.check(self.tree()), [])

    def test_each_planted_include_is_allowed_or_named(self):
        for source, include, words in CASES:
            with self.subTest(source=source, include=include):
                text = TREE.get(source, "#pragma once\n")
                written = include if include.startswith("<") else '"%s"' % include
                root = self.tree({source: text + "  #  include %s // planted\n" % written})
                problems = check_layers.check(root)
                if words is None:
                    self.assertEqual(problems, [])
                    continue
                line = text.count("\n") + 1
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith("%s:%d: include %s: " %
                                                       (source, line, written)), problems[0])
                self.assertIn(words, problems[0])

    def test_a_folder_of_platform_in_no_layer_is_reported(self):
        for extra, expected in (
                ({"platform/crypto/Hash.h": '#include "platform/rtl/SysUtils.h"\n'},
                 ["platform/crypto: a folder of platform/ in no layer of the order"]),
                ({"platform/db/engine/functions/Text.h": '#include "platform/rtl/SysUtils.h"\n'},
                 []),
                ({"platform/crypto/Notes.txt": "no source\n"}, [])):
            with self.subTest(extra=sorted(extra)):
                problems = check_layers.check(self.tree(extra))
                self.assertEqual([p.split(";")[0] for p in problems], expected)

    def test_only_the_list_under_its_heading_declares_interfaces(self):
        root = self.tree()
        self.assertEqual(check_layers.declared_interfaces(root),
                         {"collection/CustodiaInterface.h"})

    def test_a_declared_interface_that_is_gone_is_reported(self):
        root = self.tree()
        os.remove(os.path.join(root, "collection", "CustodiaInterface.h"))
        problems = check_layers.check(root)
        self.assertIn("docs/architecture.md: declared interface collection/CustodiaInterface.h"
                      " does not exist", problems)

    def test_the_script_fails_on_a_violation_and_prints_it(self):
        for planted, status in ((None, 0), ("partners/Other.h", 1)):
            with self.subTest(planted=planted):
                extra = {}
                if planted:
                    extra["collection/U_Cheque.h"] = '#include "%s"\n' % planted
                run = subprocess.run([sys.executable, SCRIPT, self.tree(extra)],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                if planted:
                    self.assertIn('collection/U_Cheque.h:1: include "partners/Other.h"',
                                  run.stdout)
                else:
                    self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    unittest.main()
