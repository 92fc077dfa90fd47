#!/usr/bin/python3
"""The layering check run on small source trees: what it lets through and what it reports."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A tree that follows every rule: each file includes one below it.
BASE_TREE = {
    "ekzsdk/ekzsdk.h": '#include "ekzsdk/fileio/obj/obj.h"\n',
    "ekzsdk/core/arch/types.h": "",
    "ekzsdk/core/arch/internal/ekzfilesystem.h": "",
    "ekzsdk/core/sync/lock.h": '#include "ekzsdk/core/arch/types.h"\n',
    "ekzsdk/core/base/string.h": '#include "ekzsdk/core/sync/lock.h"\n',
    "ekzsdk/core/base/file.cpp": '#include "ekzsdk/core/arch/internal/ekzfilesystem.h"\n',
    "ekzsdk/core/math/vector.h": '#include "ekzsdk/core/arch/types.h"\n',
    "ekzsdk/core/object.h": '#include "ekzsdk/core/base/string.h"\n#include "ekzsdk/core/math/vector.h"\n',
    "ekzsdk/core/internal/ekzclassbinding.h": "",
    "ekzsdk/core/ekzclassregistration.cpp": "void EkzManager::ClassInit()\n{\n    EkzRegisterSceneClasses(lRegistration);\n}\n",
    "ekzsdk/scene/node.h": '#include "ekzsdk/core/object.h"\n',
    "ekzsdk/scene/geometry/mesh.cpp": '#include "ekzsdk/scene/geometry/internal/helpers.h"\n#include "ekzsdk/scene/node.h"\n',
    "ekzsdk/scene/geometry/internal/helpers.h": '#include "ekzsdk/core/arch/types.h"\n',
    "ekzsdk/scene/sceneregistration.cpp": (
        '#include "ekzsdk/core/internal/ekzclassbinding.h"\n'
        "void EkzRegisterSceneClasses(EkzClassRegistration& pRegistration)\n{\n}\n"
    ),
    "ekzsdk/utils/renamer.h": '#include "ekzsdk/scene/node.h"\n',
    "ekzsdk/fileio/importer.h": '#include "ekzsdk/utils/renamer.h"\n',
    "ekzsdk/fileio/internal/options.h": "",
    "ekzsdk/fileio/options.cpp": '#include "ekzsdk/fileio/internal/options.h"\n',
    "ekzsdk/fileio/obj/obj.h": '#include "ekzsdk/fileio/importer.h"\n#include "ekzsdk/core/arch/types.h"\n',
    "ekzsdk/fileio/dxf/dxf.cpp": '#include "ekzsdk/fileio/importer.h"\n',
    "examples/hello.cpp": '#include "ekzsdk/ekzsdk.h"\n',
    # Tests read the private headers of the folder they test.
    "tests/cpp/scene/mesh_test.cpp": '#include "ekzsdk/scene/geometry/internal/helpers.h"\n',
}

BUILD_LAYERS = (
    "arch: \nsync: arch\nbase: arch sync\nmath: arch\ncore: base math\nscene: core\nutils: scene\n"
    "fileio: utils\nformat_dxf: fileio\nformat_obj: fileio\n"
)

ALLOW_LIST = "ALLOW"

CASES = [
    # name, files added or replaced, allow-list, build layers (None: not compared), problems
    ("a tree that follows the layers", {}, "", BUILD_LAYERS, []),
    (
        "a layer including one above it",
        {"ekzsdk/scene/pose.cpp": '#include "ekzsdk/core/object.h"\n#include "ekzsdk/utils/renamer.h"\n'},
        "",
        None,
        ["ekzsdk/scene/pose.cpp:2: includes ekzsdk/utils/renamer.h: layer scene may not use layer utils"],
    ),
    (
        "the object model below the scene",
        {"ekzsdk/core/manager.cpp": '#include "ekzsdk/scene/node.h"\n'},
        "",
        None,
        ["ekzsdk/core/manager.cpp:1: includes ekzsdk/scene/node.h: layer core may not use layer scene"],
    ),
    (
        "layers side by side",
        {
            "ekzsdk/core/base/angle.h": '#include "ekzsdk/core/math/vector.h"\n',
            "ekzsdk/fileio/dxf/dxfobj.cpp": '#include "ekzsdk/fileio/obj/obj.h"\n',
        },
        "",
        None,
        [
            "ekzsdk/core/base/angle.h:1: includes ekzsdk/core/math/vector.h: layer base may not use layer math",
            "ekzsdk/fileio/dxf/dxfobj.cpp:1: includes ekzsdk/fileio/obj/obj.h: "
            "layer format_dxf may not use layer format_obj",
        ],
    ),
    (
        "a file and an include in no layer",
        {"ekzsdk/extra/thing.h": "", "ekzsdk/utils/extra.cpp": '#  include <ekzsdk/extra/thing.h>\n'},
        "",
        None,
        [
            "ekzsdk/extra/thing.h: in no layer (add its folder to the layer table)",
            "ekzsdk/utils/extra.cpp:1: includes ekzsdk/extra/thing.h, which is in no layer",
        ],
    ),
    (
        "another folder's private header",
        {
            "ekzsdk/scene/animation/curve.cpp": '#include "ekzsdk/scene/geometry/internal/helpers.h"\n',
            "ekzsdk/fileio/obj/obj.cpp": '#include "ekzsdk/fileio/internal/options.h"\n',
            "examples/private.cpp": '#include "ekzsdk/fileio/internal/options.h"\n',
        },
        "",
        None,
        [
            "ekzsdk/scene/animation/curve.cpp:1: includes ekzsdk/scene/geometry/internal/helpers.h, "
            "private to ekzsdk/scene/geometry",
            "ekzsdk/fileio/obj/obj.cpp:1: includes ekzsdk/fileio/internal/options.h, private to ekzsdk/fileio",
            "examples/private.cpp:1: includes ekzsdk/fileio/internal/options.h, private to the SDK",
        ],
    ),
    (
        "a public header including a private one",
        {"ekzsdk/scene/geometry/mesh.h": '#include "ekzsdk/scene/geometry/internal/helpers.h"\n'},
        "",
        None,
        [
            "ekzsdk/scene/geometry/mesh.h:1: includes ekzsdk/scene/geometry/internal/helpers.h: "
            "a public header includes no internal one"
        ],
    ),
    (
        "a registration called from elsewhere",
        {"ekzsdk/scene/setup.cpp": "void Setup()\n{\n    EkzRegisterGeometryClasses(lRegistration);\n}\n"},
        "",
        None,
        [
            "ekzsdk/scene/setup.cpp:3: calls a folder's class registration, which only "
            "ekzsdk/core/ekzclassregistration.cpp does"
        ],
    ),
    (
        "an allowed exception, a stale one and a line without a reason",
        {"ekzsdk/scene/pose.cpp": '#include "ekzsdk/utils/renamer.h"\n'},
        "# comment\n\n"
        "ekzsdk/scene/pose.cpp -> ekzsdk/utils/renamer.h   # the poses rename\n"
        "ekzsdk/scene/gone.cpp -> ekzsdk/utils/renamer.h   # no longer there\n"
        "ekzsdk/scene/pose.cpp -> ekzsdk/utils/other.h\n",
        None,
        [
            "ALLOW:5: expected 'file -> included header   # reason'",
            "ALLOW:4: ekzsdk/scene/gone.cpp -> ekzsdk/utils/renamer.h is allowed but no longer needed: remove it",
        ],
    ),
    (
        "a build whose layers differ",
        {},
        "",
        BUILD_LAYERS.replace("utils: scene", "utils: fileio").replace("format_dxf: fileio\n", "") + "extra: core\n",
        [
            "BUILD: the build's layer extra is not in the layer table of CHECKER",
            "BUILD: the build's layer utils uses fileio, the layer table scene",
            "ekzsdk/fileio/dxf/dxf.cpp: its layer format_dxf is no object library of the build",
        ],
    ),
]


class CheckLayersTest(unittest.TestCase):
    def Run(self, pFiles, pAllowList, pBuildLayers):
        with tempfile.TemporaryDirectory() as lRoot:
            lTree = dict(BASE_TREE)
            lTree.update(pFiles)
            for lPath, lText in lTree.items():
                lFull = os.path.join(lRoot, lPath)
                os.makedirs(os.path.dirname(lFull), exist_ok=True)
                with open(lFull, "w", encoding="utf-8") as lFile:
                    lFile.write(lText)
            lAllow = os.path.join(lRoot, "allowed.txt")
            with open(lAllow, "w", encoding="utf-8") as lFile:
                lFile.write(pAllowList)
            lCommand = [sys.executable, CHECKER, lRoot, "--allow-list", lAllow]
            lBuild = os.path.join(lRoot, "layers.txt")
            if pBuildLayers is not None:
                with open(lBuild, "w", encoding="utf-8") as lFile:
                    lFile.write(pBuildLayers)
                lCommand += ["--build-layers", lBuild]
            lResult = subprocess.run(lCommand, capture_output=True, text=True, check=False)
            lLines = lResult.stdout.splitlines()
            lProblems = [
                lLine.replace(lAllow, ALLOW_LIST).replace(lBuild, "BUILD").replace(CHECKER, "CHECKER")
                for lLine in lLines[:-1]
            ]
            return lResult.returncode, lProblems, lLines[-1] if lLines else ""

    def test_installed_headers(self):
        with tempfile.TemporaryDirectory() as lRoot:
            lSource = os.path.join(lRoot, "source")
            lInclude = os.path.join(lRoot, "include")
            for lPath, lText in BASE_TREE.items():
                lFull = os.path.join(lSource, lPath)
                os.makedirs(os.path.dirname(lFull), exist_ok=True)
                with open(lFull, "w", encoding="utf-8") as lFile:
                    lFile.write(lText)
            lInstalled = {
                "ekzsdk/core/object.h": '#include "ekzsdk/core/base/string.h"\n#include "ekzsdk/core/math/vector.h"\n',
                "ekzsdk/core/base/string.h": "",
                "ekzsdk/core/internal/ekzclassbinding.h": "",
            }
            for lPath, lText in lInstalled.items():
                lFull = os.path.join(lInclude, lPath)
                os.makedirs(os.path.dirname(lFull), exist_ok=True)
                with open(lFull, "w", encoding="utf-8") as lFile:
                    lFile.write(lText)
            lAllow = os.path.join(lRoot, "allowed.txt")
            open(lAllow, "w", encoding="utf-8").close()
            lResult = subprocess.run(
                [sys.executable, CHECKER, lSource, "--allow-list", lAllow, "--installed", lInclude],
                capture_output=True,
                text=True,
                check=False,
            )
            self.assertEqual(lResult.returncode, 1)
            self.assertEqual(
                sorted(lResult.stdout.replace(lInclude, "INCLUDE").splitlines()[:-1]),
                [
                    "INCLUDE/ekzsdk/core/internal/ekzclassbinding.h: a private header is installed",
                    "INCLUDE/ekzsdk/core/object.h:2: includes ekzsdk/core/math/vector.h, which is not installed",
                ],
            )

    def test_cases(self):
        for lName, lFiles, lAllowList, lBuildLayers, lExpected in CASES:
            with self.subTest(lName):
                lCode, lProblems, lSummary = self.Run(lFiles, lAllowList, lBuildLayers)
                self.assertEqual(sorted(lProblems), sorted(lExpected))
                self.assertEqual(lCode, 1 if lExpected else 0)
                self.assertTrue(lSummary.endswith(f"{len(lExpected)} problems"), lSummary)


if __name__ == "__main__":
    unittest.main()
