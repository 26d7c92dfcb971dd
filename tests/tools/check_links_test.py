#!/usr/bin/env python3
"""The layer rule on link graphs: a graph that keeps the rule, with one planted link at a time
that the check must allow or name; the drawing of a graph; and a small tree built with the
layer checks of cmake/OrlexLayers.cmake, where a unit that calls into a subsystem its library
does not link fails its layer check's link, and the link that would mend it breaks the rule.

    check_links_test.py [CXX_COMPILER]

CXX_COMPILER builds the small tree (default: the system's c++). With ORLEX_LINK_GRAPH set to a
build's link-graph.txt, the links against the rule are planted in that graph too."""

import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers")
COMPILER = "c++"
CMAKE = os.environ.get("ORLEX_CMAKE", "cmake")

loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
spec = importlib.util.spec_from_loader("check_layers", loader)
check_layers = importlib.util.module_from_spec(spec)
loader.exec_module(check_layers)

# name, type, folder, links: a graph that keeps the rule, in the shapes the build writes
# (directory marks, LINK_ONLY, Qt's resource objects, the whole-archive layer checks).
GRAPH = [
    ("orlex_platform", "SHARED_LIBRARY", "platform/rtl", "Qt6::Core ::@(0x5) SQLite::SQLite3 ::@"),
    ("orlex_rtl_objects", "OBJECT_LIBRARY", "platform/rtl", "Qt6::Core"),
    ("orlex_rtl", "INTERFACE_LIBRARY", "platform/rtl", "orlex_platform"),
    ("orlex_ui", "INTERFACE_LIBRARY", "platform/ui", "orlex_platform"),
    ("orlex_suite", "SHARED_LIBRARY", "suite/routines", "orlex_rtl Qt6::Core"),
    ("orlex_suite_routines", "INTERFACE_LIBRARY", "suite/routines", "orlex_suite"),
    ("orlex_host", "STATIC_LIBRARY", "suite/host", "orlex_suite_routines orlex_ui dl"),
    ("orlex-host", "EXECUTABLE", "suite/host", "orlex_host"),
    ("orlex_frame_pdfmerge_part", "OBJECT_LIBRARY", "frame", "qpdf::libqpdf"),
    ("orlex_frame", "STATIC_LIBRARY", "frame",
     "orlex_ui orlex_rtl qpdf::libqpdf $<LINK_ONLY:Qt6::Widgets> "
     "$<$<BOOL:TRUE>:$<TARGET_OBJECTS:$<TARGET_NAME:orlex_frame_resources_1>>> "
     "orlex_frame_resources_1"),
    ("orlex_frame_resources_1", "OBJECT_LIBRARY", "frame", "Qt6::Core"),
    ("orlex_frame_layer_check", "SHARED_LIBRARY", "frame",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_frame>"),
    ("orlex_partners", "STATIC_LIBRARY", "partners", "orlex_frame orlex_ui"),
    ("orlex_partners_layer_check", "SHARED_LIBRARY", "partners",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_partners>"),
    ("orlex_receivables", "STATIC_LIBRARY", "receivables", "Qt6::Core"),
    ("orlex_receivables_layer_check", "SHARED_LIBRARY", "receivables",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_receivables>"),
    ("orlex_collection", "STATIC_LIBRARY", "collection", "orlex_frame orlex_rtl"),
    ("orlex_collection_layer_check", "SHARED_LIBRARY", "collection",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_collection>"),
    ("orlex_banking_pix_part", "OBJECT_LIBRARY", "banking/pix", "orlex_rtl OpenSSL::Crypto"),
    ("orlex_banking", "STATIC_LIBRARY", "banking", "orlex_frame OpenSSL::Crypto"),
    ("orlex_banking_layer_check", "SHARED_LIBRARY", "banking",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_banking>"),
    ("orlex_logistics", "STATIC_LIBRARY", "services/logistics", "Qt6::Core"),
    ("orlex_logistics_layer_check", "SHARED_LIBRARY", "services/logistics",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_logistics>"),
    # a subsystem that no list names: the check finds it by its folder
    ("orlex_treasury", "STATIC_LIBRARY", "treasury", "orlex_frame"),
    ("orlex_treasury_layer_check", "SHARED_LIBRARY", "treasury",
     "$<LINK_LIBRARY:WHOLE_ARCHIVE,orlex_treasury>"),
    ("orlex_main_unit", "STATIC_LIBRARY", "library",
     "orlex_frame orlex_partners orlex_collection orlex_banking orlex_logistics"),
    ("M47203_TX58196", "SHARED_LIBRARY", "library", "orlex_frame orlex_partners orlex_collection"),
    ("orlex_test_support", "STATIC_LIBRARY", "tests/support", "orlex_frame orlex_suite_routines"),
    ("orlex_library_test", "EXECUTABLE", "tests/library", "orlex_main_unit orlex_host"),
    ("cnab_bench", "EXECUTABLE", "bench/banking", "orlex_banking_pix_part orlex_collection"),
]

# (target, link planted, words the one problem must hold; None: allowed)
CASES = [
    ("orlex_collection", "orlex_partners",
     "collection links partners: a subsystem links platform/, suite/interface and the frame's "
     "library only"),
    ("orlex_collection", "$<LINK_ONLY:orlex_banking>", "collection links banking"),
    ("orlex_partners", "orlex_frame", None),
    ("orlex_partners", "orlex_frame_pdfmerge_part", "a part of the frame instead of its library"),
    ("orlex_banking_pix_part", "orlex_collection", "banking links collection"),
    ("orlex_banking_pix_part", "orlex_banking", None),
    ("orlex_frame", "orlex_collection", "frame links collection"),
    ("orlex_collection", "orlex_host", "the module links only suite/interface of the suite"),
    ("orlex_collection", "orlex_main_unit", "only the host loads the library"),
    ("orlex_host", "M47203_TX58196", "only the host loads the library; nothing links it"),
    ("orlex_host", "orlex_collection", "the suite reaches the module only through"),
    ("orlex_suite", "orlex_frame", "the suite reaches the module only through"),
    ("orlex_platform", "orlex_suite", "platform/ links nothing above it"),
    ("orlex_rtl_objects", "orlex_frame", "platform/ links nothing above it"),
    ("orlex_main_unit", "orlex_banking_pix_part", "a part of banking instead of its library"),
    ("orlex_main_unit", "orlex_suite_routines", "the module links only suite/interface"),
    ("M47203_TX58196", "orlex_banking", None),
    ("orlex_collection", "orlex_test_support", "links a test's or a benchmark's target"),
    ("orlex_library_test", "orlex_banking_pix_part", None),
    ("orlex_collection", "orlex_treasury", "collection links treasury"),
    ("orlex_treasury", "orlex_partners", "treasury links partners"),
    ("orlex_treasury", "orlex_host", "the module links only suite/interface of the suite"),
    ("orlex_platform", "orlex_treasury", "platform/ links nothing above it"),
    ("orlex_host", "orlex_treasury", "the suite reaches the module only through"),
    ("orlex_main_unit", "orlex_treasury", None),
]


def graph_text(rows):
    return "".join("%s\t%s\t%s\t%s\n" % row for row in rows)


def with_link(rows, target, link):
    return [(n, k, f, (l + " " + link).strip() if n == target else l) for n, k, f, l in rows]


class CheckLinks(unittest.TestCase):
    def graph(self, rows):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "link-graph.txt")
        with open(path, "w", encoding="utf-8") as out:
            out.write(graph_text(rows))
        return path

    def test_a_graph_that_keeps_the_rule_passes(self):
        self.assertEqual(check_layers.check_links(check_layers.read_graph(self.graph(GRAPH))), [])

    def test_each_planted_link_is_allowed_or_named(self):
        for target, link, words in CASES:
            with self.subTest(target=target, link=link):
                graph = check_layers.read_graph(self.graph(with_link(GRAPH, target, link)))
                problems = check_layers.check_links(graph)
                if words is None:
                    self.assertEqual(problems, [])
                    continue
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith("%s (%s) links " %
                                                       (target, graph[target][1])), problems[0])
                self.assertIn(words, problems[0])

    def test_a_subsystem_is_one_static_library(self):
        for extra, words in (
                (("orlex_collection_layout", "STATIC_LIBRARY", "collection", "orlex_rtl"),
                 "collection: a subsystem is one static library, not 2 (orlex_collection, "
                 "orlex_collection_layout)"),
                (("orlex_banking_more", "STATIC_LIBRARY", "banking/boleto", "orlex_rtl"),
                 "banking: a subsystem is one static library, not 2"),
                (("orlex_treasury_more", "STATIC_LIBRARY", "treasury/flow", "orlex_rtl"),
                 "treasury: a subsystem is one static library, not 2")):
            with self.subTest(extra=extra[0]):
                problems = check_layers.check_links(
                    check_layers.read_graph(self.graph(GRAPH + [extra])))
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])
        rows = [row for row in GRAPH if not row[0].startswith("orlex_partners")]
        rows.append(("orlex_partners_part", "OBJECT_LIBRARY", "partners", "orlex_frame"))
        problems = check_layers.check_links(check_layers.read_graph(self.graph(rows)))
        self.assertEqual(problems, ["partners: a subsystem is one static library, not 0 (none)"])

    def test_each_subsystems_library_has_its_layer_check(self):
        # a build that makes layer checks makes one for each subsystem (a new subsystem that
        # forgets its own would call into others unseen); the sanitizer's build makes none
        for left_out, expected in (
                (("orlex_treasury_layer_check",),
                 ["treasury: its library orlex_treasury has no layer check "
                  "(orlex_layer_link_check(orlex_treasury) in its CMakeLists.txt)"]),
                (("orlex_frame_layer_check",),
                 ["frame: its library orlex_frame has no layer check "
                  "(orlex_layer_link_check(orlex_frame) in its CMakeLists.txt)"]),
                (tuple(row[0] for row in GRAPH if row[0].endswith("_layer_check")), [])):
            with self.subTest(left_out=left_out[:2]):
                rows = [row for row in GRAPH if row[0] not in left_out]
                problems = check_layers.check_links(check_layers.read_graph(self.graph(rows)))
                self.assertEqual(problems, expected)

    def test_the_drawing_puts_the_main_unit_above_the_subsystems(self):
        drawing = check_layers.draw(check_layers.read_graph(self.graph(GRAPH))).splitlines()
        self.assertEqual(drawing[0], "flowchart TD")
        self.assertIn('  library["library/<br/>M47203_TX58196, orlex_main_unit"]', drawing)
        self.assertIn('  collection["collection/<br/>orlex_collection"]', drawing)
        self.assertIn('  platform["platform/<br/>liborlex_platform.so"]', drawing)
        # the boxes from the top: the main unit, the subsystems, the frame, suite and platform
        boxes = [line.split("[")[0].strip() for line in drawing if "[" in line]
        self.assertEqual(boxes, ["library", "partners", "receivables", "collection", "banking",
                                 "services_logistics", "treasury", "frame", "suite",
                                 "platform"])
        edges = {line.strip() for line in drawing if "-->" in line}
        for subsystem in ("partners", "collection", "banking", "services_logistics"):
            self.assertIn("library --> %s" % subsystem, edges)
            self.assertNotIn("%s --> library" % subsystem, edges)
        self.assertIn("collection --> frame", edges)
        self.assertIn("frame --> platform", edges)
        self.assertIn("suite --> platform", edges)
        self.assertNotIn("suite --> library", edges)  # the host loads the library, links none
        # a subsystem nothing links is placed under the main unit by an unseen link
        self.assertIn("  library ~~~ receivables", drawing)
        self.assertIn("  library ~~~ treasury", drawing)
        self.assertNotIn("  library ~~~ collection", drawing)
        # a planted link shows as an arrow
        planted = check_layers.draw(check_layers.read_graph(
            self.graph(with_link(GRAPH, "orlex_collection", "orlex_partners"))))
        self.assertIn("  collection --> partners", planted.splitlines())

    def test_the_documented_drawing_must_be_the_builds(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        os.makedirs(os.path.join(folder.name, "docs"))
        path = self.graph(GRAPH)
        drawing = check_layers.draw(check_layers.read_graph(path))
        for documented, stale in ((drawing, False), (drawing.replace(" --> partners", " --> x"),
                                                     True)):
            with self.subTest(stale=stale):
                with open(os.path.join(folder.name, "docs", "architecture.md"), "w",
                          encoding="utf-8") as out:
                    out.write("# Doc\n\n### The link graph\n\n```mermaid\n%s```\n\n## Next\n" %
                              documented)
                problems = check_layers.check_graph_file(path, folder.name)
                self.assertEqual(len(problems), 1 if stale else 0, problems)
                if stale:
                    self.assertIn("the drawing under \"The link graph\" is not the build's",
                                  problems[0])


@unittest.skipUnless(os.environ.get("ORLEX_LINK_GRAPH"), "no build's link graph")
class BuildGraph(unittest.TestCase):
    """The build's own graph, in which each subsystem's library in turn links what its layer
    may not use: the check must read the graph the build writes, not only graphs of its shape."""

    def setUp(self):
        with open(os.environ["ORLEX_LINK_GRAPH"], encoding="utf-8") as text:
            self.rows = [tuple((line.rstrip("\n").split("\t") + [""])[:4]) for line in text
                         if line.count("\t") >= 2]
        graph = check_layers.read_graph(os.environ["ORLEX_LINK_GRAPH"])
        self.assertEqual(check_layers.check_links(graph), [])
        self.libraries = {}
        for name, (kind, folder, _) in graph.items():
            layer = check_layers.layer(folder)
            if kind == "STATIC_LIBRARY" and layer in check_layers.subsystems(graph):
                self.libraries[layer] = name
        # the module's subsystems, the frame among them, each its own library
        self.assertIn("frame", self.libraries)
        self.assertGreater(len(self.libraries), 3, self.libraries)

    def problems(self, target, link):
        path = os.path.join(tempfile.mkdtemp(), "link-graph.txt")
        self.addCleanup(shutil.rmtree, os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as out:
            out.write(graph_text(with_link(self.rows, target, link)))
        return check_layers.check_links(check_layers.read_graph(path))

    def test_a_subsystem_linking_another_fails(self):
        for own, library in sorted(self.libraries.items()):
            for other, dep in sorted(self.libraries.items()):
                if other == own or other == "frame":
                    continue
                with self.subTest(library=library, link=dep):
                    problems = self.problems(library, "$<LINK_ONLY:%s>" % dep)
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn("%s links %s: " % (own, other), problems[0])

    def test_a_link_across_the_layers_fails(self):
        frame = self.libraries["frame"]
        for target, link, words in (
                (frame, "orlex_suite", "the module links only suite/interface of the suite"),
                (frame, "M47203_TX58196", "only the host loads the library"),
                ("orlex_main_unit", "orlex_host", "the module links only suite/interface"),
                ("orlex_host", frame, "the suite reaches the module only through"),
                ("orlex_suite", frame, "the suite reaches the module only through"),
                ("orlex_platform", frame, "platform/ links nothing above it"),
                ("orlex_platform", "orlex_suite", "platform/ links nothing above it")):
            with self.subTest(target=target, link=link):
                problems = self.problems(target, link)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])


@unittest.skipUnless(shutil.which(CMAKE), "no cmake")
class PlantedBuild(unittest.TestCase):
    """The small tree of tests/tools/planted, configured and built with the layer checks."""

    def configure(self, plant_link):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        args = [CMAKE, "-S", os.path.join(HERE, "planted"), "-B", folder.name,
                "-DORLEX_ROOT=" + ROOT, "-DCMAKE_CXX_COMPILER=" + COMPILER,
                "-DPLANT_LINK=" + ("ON" if plant_link else "OFF")]
        if shutil.which("ninja"):
            args += ["-G", "Ninja"]
        run = subprocess.run(args, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return folder.name

    def build(self, folder):
        return subprocess.run([CMAKE, "--build", folder, "--target",
                               "orlex_collection_layer_check"], capture_output=True, text=True)

    def test_a_call_into_a_subsystem_not_linked_fails_the_layer_check(self):
        run = self.build(self.configure(plant_link=False))
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertIn("PlantedPartnersRoutine", run.stdout + run.stderr)
        self.assertIn("undefined", run.stdout + run.stderr)

    def test_the_link_that_mends_it_breaks_the_layer_rule(self):
        folder = self.configure(plant_link=True)
        run = self.build(folder)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        check = subprocess.run([sys.executable, SCRIPT, "--rule-only", "--links",
                                os.path.join(folder, "link-graph.txt"), ROOT],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 1, check.stdout + check.stderr)
        self.assertIn("orlex_collection (collection) links orlex_partners (partners): "
                      "collection links partners", check.stdout)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        COMPILER = sys.argv.pop(1)
    unittest.main()
