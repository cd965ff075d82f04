#!/usr/bin/env python3
"""The layering check on a small tree of its own: a downward include passes, an upward or
sideways one fails and is named with its file and line; the links of the CMakeLists are held
to the same table."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_downward_and_own_includes_pass(self):
        code, out = run_check({
            "platform/files.h": "#pragma once\n",
            "ui/viewctrl.cpp": '#include "ui/viewctrl.h"\n#include "platform/files.h"\n#include <QWidget>\n',
            "service/core/serverclient.cpp": '#include "app/core/plans.h"\n#include "updater/core/updatemanifest.h"\n',
            "app/maindlg.cpp": '#include "projects/projectviews.h"\n#include "service/sendsheet.h"\n',
        })
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_upward_and_sideways_includes_fail_with_file_and_line(self):
        cases = [
            ("output/projectviews.cpp", '#include "output/printpage.h"\n#include "app/viewctrl.h"\n', 2, "app/viewctrl.h"),
            ("ui/htmlctrl.cpp", '#include "output/printpage.h"\n', 1, "output/printpage.h"),
            ("app/core/plans.cpp", '\n\n#include "service/core/orderrecords.h"\n', 3, "service/core/orderrecords.h"),
            ("output/invoice.cpp", '#include "scan/twainsource.h"\n', 1, "scan/twainsource.h"),
            ("platform/jpeg.cpp", '#include "ui/web/htmlctrl.h"\n', 1, "ui/web/htmlctrl.h"),
        ]
        for path, text, line, target in cases:
            with self.subTest(path=path):
                code, out = run_check({path: text})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{path}:{line}:", out)
                self.assertIn(target, out)

    def test_files_outside_the_libraries_are_not_checked(self):
        code, out = run_check({"tests/app/test_maindlg.cpp": '#include "app/maindlg.h"\n#include "ui/viewctrl.h"\n'})
        self.assertEqual(code, 0, out)

    def test_includes_are_found_where_the_compiler_finds_them(self):
        # Each of these passed unseen once: a path from the file's own folder, a project header
        # in angle brackets, a header found through a library's own include folder, and ui
        # reaching into its browser module.
        cases = [
            ({"app/core/plans.cpp": '#include "../../service/core/orderrecords.h"\n',
              "service/core/orderrecords.h": "#pragma once\n"},
             "app/core/plans.cpp:1:", "../../service/core/orderrecords.h = service/core/orderrecords.h (service/core)"),
            ({"app/core/paintcore.cpp": "#include <QImage>\n#include <platform/widgets/dialogs.h>\n",
              "platform/widgets/dialogs.h": "#pragma once\n"},
             "app/core/paintcore.cpp:2:", "platform/widgets/dialogs.h (platform/widgets)"),
            ({"ui/CMakeLists.txt": "add_library(ui STATIC viewctrl.cpp)\n"
                                   "target_include_directories(ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web)\n",
              "ui/viewctrl.cpp": '#include "htmlctrl.h"\n',
              "ui/web/htmlctrl.h": "#pragma once\n"},
             "ui/viewctrl.cpp:1:", "htmlctrl.h = ui/web/htmlctrl.h (ui/web)"),
            ({"ui/thumbnailtile.cpp": '#include "ui/thumbnailtile.h"\n#include "ui/web/htmlctrl.h"\n'},
             "ui/thumbnailtile.cpp:2:", "ui may not include ui/web/htmlctrl.h (ui/web)"),
        ]
        for files, where, what in cases:
            with self.subTest(where=where):
                code, out = run_check(dict(files, **{"CMakeLists.txt": TOP_CMAKE}))
                self.assertEqual(code, 1, out)
                self.assertIn(where, out)
                self.assertIn(what, out)

    def test_system_headers_and_includes_that_point_down_pass_in_any_spelling(self):
        code, out = run_check(dict(GOOD_TREE, **{
            "ui/web/htmlctrl.cpp": '#include "htmlctrl.h"\n#include "../viewctrl.h"\n#include <platform/files.h>\n',
            "ui/viewctrl.h": "#pragma once\n",
            "app/core/paintcore.cpp": "#include <QImage>\n#include <vector>\n#include <zip.h>\n"
                                      '#include "../../platform/files.h"\n',
        }))
        self.assertEqual(code, 0, out)


# A small tree whose includes and links all follow the table.
TOP_CMAKE = "include_directories(${CMAKE_SOURCE_DIR})\n"
GOOD_TREE = {
    "CMakeLists.txt": TOP_CMAKE,
    "platform/CMakeLists.txt": "add_library(platform STATIC files.cpp)\n"
                               "target_link_libraries(platform PUBLIC Qt6::Core Qt6::Gui PkgConfig::JPEG)\n",
    "platform/files.h": "#pragma once\n",
    "platform/files.cpp": '#include "platform/files.h"\n',
    "platform/widgets/CMakeLists.txt": "add_library(platformwidgets STATIC dialogs.cpp)\n"
                                       "target_link_libraries(platformwidgets PUBLIC platform Qt6::Widgets)\n"
                                       "target_link_libraries(platformwidgets PRIVATE PkgConfig::CANBERRA)\n",
    "platform/widgets/dialogs.h": "#pragma once\n",
    "platform/widgets/dialogs.cpp": '#include "platform/widgets/dialogs.h"\n#include "../files.h"\n',
    "app/core/CMakeLists.txt": "add_library(appcore STATIC paintcore.cpp)\ntarget_link_libraries(appcore PUBLIC platform)\n",
    "app/core/paintcore.cpp": "#include <platform/files.h>\n#include <QImage>\n",
    "service/core/CMakeLists.txt": "add_library(servicecore STATIC serverclient.cpp)\n"
                                   "target_link_libraries(servicecore PUBLIC platform)\n",
    "service/core/serverclient.h": "#pragma once\n",
    "service/core/serverclient.cpp": '#include "platform/files.h"\n',
    "ui/CMakeLists.txt": "add_library(ui STATIC viewctrl.cpp)\ntarget_link_libraries(ui PUBLIC platformwidgets platform)\n",
    "ui/viewctrl.cpp": '#include "platform/widgets/dialogs.h"\n#include "platform/files.h"\n',
    "ui/web/CMakeLists.txt": "add_library(uiweb STATIC htmlctrl.cpp)\ntarget_link_libraries(uiweb PUBLIC ui)\n"
                             "add_library(PintavoWeb MODULE module/webengineview.cpp)\n"
                             "target_link_libraries(PintavoWeb PRIVATE Qt6::WebEngineWidgets)\n",
    "ui/web/htmlctrl.h": "#pragma once\n",
    "ui/web/htmlctrl.cpp": '#include "ui/web/htmlctrl.h"\n#include "ui/viewctrl.h"\n',
    "pdf/CMakeLists.txt": "add_library(Arkeva SHARED arkeva.cpp)\n",
    "pdf/arkeva.h": "#pragma once\n",
    "output/CMakeLists.txt": "add_library(output STATIC invoice.cpp)\n"
                             "target_link_libraries(output PUBLIC servicecore platformwidgets Arkeva Qt6::PrintSupport)\n",
    "output/invoice.h": "#pragma once\n",
    "output/invoice.cpp": '#include "pdf/arkeva.h"\n#include "service/core/serverclient.h"\n'
                          '#include "platform/widgets/dialogs.h"\n',
    "app/CMakeLists.txt": "add_library(app STATIC maindlg.cpp)\n"
                          "foreach(lib ui uiweb output)\n  target_link_libraries(app PUBLIC ${lib})\nendforeach()\n"
                          "add_executable(Pintavo main.cpp)\ntarget_link_libraries(Pintavo PRIVATE app)\n"
                          "target_link_options(Pintavo PRIVATE -Wl,--push-state,--no-as-needed,-lArkeva,--pop-state)\n",
    "app/maindlg.cpp": '#include "ui/web/htmlctrl.h"\n#include "output/invoice.h"\n#include "ui/viewctrl.h"\n'
                       '#include "pdf/arkeva.h"\n',
    # A tool over the program's libraries.
    "tools/textures/CMakeLists.txt": "add_executable(paint-walls paint_walls.cpp)\n"
                                     "target_link_libraries(paint-walls PRIVATE appcore platform)\n",
    "tools/textures/paint_walls.cpp": '#include "app/core/paintcore.h"\n#include "platform/files.h"\n',
}


class CheckLinks(unittest.TestCase):
    def test_a_tree_that_follows_the_table_passes(self):
        code, out = run_check(GOOD_TREE)
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_links_against_the_table_fail_with_the_cmakelists_and_line(self):
        # Each changes one CMakeLists of the good tree; the includes stay as they are.
        cases = [
            ("a core linking widgets",
             {"app/core/CMakeLists.txt": "add_library(appcore STATIC paintcore.cpp)\n"
                                         "target_link_libraries(appcore PUBLIC platform Qt6::Widgets)\n"},
             "app/core/CMakeLists.txt:2: appcore (app/core) may not link Qt6::Widgets: app/core is free of widgets"),
            ("the base linking the beep's sound library",
             {"platform/CMakeLists.txt": "add_library(platform STATIC files.cpp)\n"
                                         "target_link_libraries(platform PUBLIC Qt6::Core)\n"
                                         "target_link_libraries(platform PRIVATE PkgConfig::CANBERRA)\n"},
             "platform/CMakeLists.txt:3: platform (platform) may not link PkgConfig::CANBERRA"),
            ("a link upward",
             {"app/core/CMakeLists.txt": "add_library(appcore STATIC paintcore.cpp)\n"
                                         "target_link_libraries(appcore PUBLIC platform ui)\n"},
             "app/core/CMakeLists.txt:2: appcore (app/core) may not link ui (ui)"),
            ("a link no include needs",
             {"service/core/CMakeLists.txt": "add_library(servicecore STATIC serverclient.cpp)\n"
                                             "target_link_libraries(servicecore PUBLIC appcore platform)\n"},
             "service/core/CMakeLists.txt:2: servicecore (service/core) links appcore (app/core), "
             "which no include of service/core needs"),
            ("a tool linking widgets",
             {"tools/textures/CMakeLists.txt": "add_executable(paint-walls paint_walls.cpp)\n"
                                               "target_link_libraries(paint-walls PRIVATE appcore platform Qt6::Widgets)\n"},
             "tools/textures/CMakeLists.txt:2: paint-walls (tools/textures) may not link Qt6::Widgets: "
             "tools/textures is free of widgets"),
            ("a tool compiling a library's sources again instead of linking it",
             {"tools/textures/CMakeLists.txt": "set(PINTAVO ${CMAKE_CURRENT_SOURCE_DIR}/../..)\n"
                                               "file(GLOB APPCORE_SRC CONFIGURE_DEPENDS ${PINTAVO}/app/core/*.cpp)\n"
                                               "add_executable(paint-walls paint_walls.cpp ${APPCORE_SRC})\n"
                                               "target_link_libraries(paint-walls PRIVATE platform)\n"},
             "tools/textures/CMakeLists.txt:3: paint-walls (tools/textures) compiles app/core/*.cpp of app/core: "
             "link it instead"),
            ("a library compiling another's source",
             {"service/core/CMakeLists.txt": "add_library(servicecore STATIC serverclient.cpp ../../platform/files.cpp)\n"
                                             "target_link_libraries(servicecore PUBLIC platform)\n"},
             "service/core/CMakeLists.txt:1: servicecore (service/core) compiles platform/files.cpp of platform"),
            ("a library linked twice",
             {"app/CMakeLists.txt": GOOD_TREE["app/CMakeLists.txt"].replace("ui uiweb output", "ui uiweb output Arkeva")},
             "app/CMakeLists.txt:7: Pintavo (app) links Arkeva again (first at app/CMakeLists.txt:3)"),
        ]
        for name, change, fault in cases:
            with self.subTest(name):
                code, out = run_check(dict(GOOD_TREE, **change))
                self.assertEqual(code, 1, out)
                self.assertEqual(len(out.splitlines()), 1, out)
                self.assertIn(fault, out)


if __name__ == "__main__":
    unittest.main()
