#!/usr/bin/python3
"""Checks that the includes of the SDK follow its layers.

Every file under ekzsdk/ (and components/) belongs to one layer, and each layer may include the
layers it uses and, through them, the layers below:

    core/arch < core/sync < core/base, core/math < core < scene < utils < fileio < the formats

core/base and core/math do not use each other; the folders of the scene use one another and make
one layer; each folder directly under ekzsdk/fileio is a format of its own, and the formats do not
use each other. Files directly in ekzsdk/ (the umbrella header) and components/ sit on top.

Besides the layers:
- a header under an internal/ folder is private to the folder that holds it (with its subfolders
  of the same layer): no file outside that folder includes it, except the shared internal
  headers declared below, and no public (installed) header includes one. Tests are not checked: the white-box tests of a folder read
  its private headers. The benchmarks, examples and binding use the SDK as any program does, and
  must not include an internal header either.
- the folders' class registration functions are called from the core registration file only:
  it is the one place where the object model calls up into the folders built on it.

Each include that goes against these rules and remains for now is listed, with its reason, in
allowed-includes.txt ("file -> included header   # reason"). An entry that no include needs any
more is an error too, so that the list only shrinks.

Usage: check_layers.py SOURCE_DIR [--build-layers FILE] [--installed INCLUDE_DIR]
--build-layers compares the layer table with the one the build wrote (ekzsdklayers.txt): each
object library of the build is a layer here, using the same layers.
--installed checks the headers of an install: no internal/ folder is installed, and every SDK
header that an installed header includes is installed too.
"""

import argparse
import os
import re
import sys

# name, folders ("dir/**": the folder and everything below it; "dir/*": its own files only; a
# path without either: that one file),
# the layers it uses directly. The longest matching folder wins. The formats are added from the
# folders found under ekzsdk/fileio.
LAYERS = [
    ("arch", ["ekzsdk/core/arch/**"], []),
    ("sync", ["ekzsdk/core/sync/**"], ["arch"]),
    # The file stream kept beside the object model is foundation.
    ("base", ["ekzsdk/core/base/**", "ekzsdk/core/ekzstream.h", "ekzsdk/core/ekzstream.cpp"], ["arch", "sync"]),
    ("math", ["ekzsdk/core/math/**"], ["arch"]),
    ("core", ["ekzsdk/core/**"], ["base", "math"]),
    # The scene settings objects are scene classes that the design keeps in fileio.
    (
        "scene",
        ["ekzsdk/scene/**"]
        + [f"ekzsdk/fileio/ekzglobal{lKind}settings.{lSuffix}" for lKind in ("", "light", "camera") for lSuffix in ("h", "cpp")],
        ["core"],
    ),
    ("utils", ["ekzsdk/utils/**"], ["scene"]),
    ("fileio", ["ekzsdk/fileio/*", "ekzsdk/fileio/internal/**"], ["utils"]),
    # The point-cache components' IFF library stands on nothing of the SDK.
    ("iff", ["components/iff/**"], []),
]
FORMATS_FOLDER = "ekzsdk/fileio"
# Above every format.
TOP_LAYERS = [
    ("umbrella", ["ekzsdk/*"]),
    ("components", ["components/**"]),
]

# Internal headers that other folders include by design, with the folders that may.
SHARED_INTERNAL = {
    "ekzsdk/core/internal/ekzclassbinding.h": (
        ["ekzsdk/"],
        "the manager's upward calls: declared by the object model, defined by the folders above it",
    ),
    "ekzsdk/core/internal/ekzclassregistration.h": (
        ["ekzsdk/"],
        "the folders' class registration functions: declared by the object model, defined above it",
    ),
    "ekzsdk/core/internal/ekzregisterclasses.inc": (
        ["ekzsdk/"],
        "the body of every folder's class registration function",
    ),
    "ekzsdk/scene/internal/ekzconversionroot.h": (
        ["ekzsdk/utils/"],
        "a scene call declared by the scene and defined in utils: the test for a conversion root node",
    ),
    "ekzsdk/scene/geometry/internal/ekzmeshdeformation.h": (
        ["ekzsdk/utils/"],
        "a scene call declared by the geometry and defined in utils: the deformation step of the bounds",
    ),
    "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h": (
        ["ekzsdk/utils/"],
        "the deformers' clone entry, declared by the geometry and defined by the clone manager in utils",
    ),
    "ekzsdk/scene/internal/ekzclonesetaccess.h": (
        ["ekzsdk/utils/"],
        "the clone set as the scene's clone operations see it, declared by the scene, defined by the clone manager in utils",
    ),
    "ekzsdk/scene/geometry/internal/ekzcachefiles.h": (
        ["ekzsdk/fileio/alembic/", "components/cachefiles/"],
        "the cache object's files, declared by the geometry and served by the Alembic import and the point-cache library",
    ),
    "ekzsdk/core/internal/ekzlinkends.h": (
        ["ekzsdk/scene/"],
        "what stands at a link's end, read in line by the property layer and by the scene's document lookups and node walks",
    ),
    "ekzsdk/core/arch/internal/ekzfilesystem.h": (
        ["ekzsdk/core/"],
        "the platform's file-system calls, private to the SDK, used by the core layers above arch",
    ),
}

# The one framework file that names the formats: the built-in formats table registers them.
BUILTIN_FORMATS = "ekzsdk/fileio/ekzbuiltinformats.cpp"

# The one place that calls the folders' registration functions.
REGISTRATION_CALLER = "ekzsdk/core/ekzclassregistration.cpp"
REGISTRATION_CALL = re.compile(r"\b(EkzRegister\w*Classes|EkzRelease\w*Classes)\s*\(")
REGISTRATION_DECLARATION = re.compile(r"^\s*void\s+(EkzRegister\w*Classes|EkzRelease\w*Classes)\s*\(")

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cpp")
# Checked for internal includes only.
USER_FOLDERS = ["bench", "examples", "binding"]
USER_SUFFIXES = SOURCE_SUFFIXES + (".sip",)

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](ekzsdk/[^">]+)[">]')


class Layers:
    def __init__(self, pSourceDir):
        self.mLayers = [(lName, lFolders, lUses) for lName, lFolders, lUses in LAYERS]
        lFormats = os.path.join(pSourceDir, FORMATS_FOLDER)
        lFormatNames = []
        for lEntry in sorted(os.listdir(lFormats)):
            if lEntry != "internal" and os.path.isdir(os.path.join(lFormats, lEntry)):
                lName = "format_" + lEntry
                lFormatNames.append(lName)
                self.mLayers.append((lName, [FORMATS_FOLDER + "/" + lEntry + "/**"], ["fileio"]))
        for lName, lFolders in TOP_LAYERS:
            self.mLayers.append((lName, lFolders, list(lFormatNames) + (["iff"] if lName == "components" else [])))
        self.mUses = {lName: set(lUses) for lName, _, lUses in self.mLayers}
        self.mReach = {lName: self.Reach(lName) for lName in self.mUses}

    def Reach(self, pName):
        lSeen = set()
        lTodo = [pName]
        while lTodo:
            for lUsed in self.mUses[lTodo.pop()]:
                if lUsed not in lSeen:
                    lSeen.add(lUsed)
                    lTodo.append(lUsed)
        return lSeen

    def LayerOf(self, pPath):
        """The layer of a path relative to the source folder, or None."""
        lBest = None
        lBestLength = -1
        lFolder = os.path.dirname(pPath)
        for lName, lFolders, _ in self.mLayers:
            # A file named on its own belongs to that layer, whatever its folder.
            if pPath in lFolders:
                return lName
            for lSpec in lFolders:
                lBase, lKind = lSpec.rsplit("/", 1)
                if lKind not in ("*", "**"):
                    continue
                lMatch = lFolder == lBase if lKind == "*" else (lFolder == lBase or lFolder.startswith(lBase + "/"))
                if lMatch and len(lBase) > lBestLength:
                    lBest, lBestLength = lName, len(lBase)
        return lBest

    def MayUse(self, pFrom, pTo):
        return pFrom == pTo or pTo in self.mReach[pFrom]


def ReadAllowList(pPath, pProblems):
    """The (file, header) pairs of the allow-list, with the line of each."""
    lAllowed = {}
    with open(pPath, encoding="utf-8") as lFile:
        for lNumber, lLine in enumerate(lFile, 1):
            lText = lLine.strip()
            if not lText or lText.startswith("#"):
                continue
            lMatch = re.match(r"^(\S+)\s+->\s+(\S+)\s+#\s*(\S.*)$", lText)
            if not lMatch:
                pProblems.append(f"{pPath}:{lNumber}: expected 'file -> included header   # reason'")
                continue
            lKey = (lMatch.group(1), lMatch.group(2))
            if lKey in lAllowed:
                pProblems.append(f"{pPath}:{lNumber}: listed twice: {lKey[0]} -> {lKey[1]}")
            lAllowed[lKey] = lNumber
    return lAllowed


def Files(pSourceDir, pFolder, pSuffixes):
    lRoot = os.path.join(pSourceDir, pFolder)
    for lDir, lSubdirs, lNames in os.walk(lRoot):
        lSubdirs.sort()
        for lName in sorted(lNames):
            if lName.endswith(pSuffixes):
                yield os.path.relpath(os.path.join(lDir, lName), pSourceDir).replace(os.sep, "/")


def Includes(pSourceDir, pPath):
    with open(os.path.join(pSourceDir, pPath), encoding="utf-8", errors="replace") as lFile:
        for lNumber, lLine in enumerate(lFile, 1):
            yield lNumber, lLine


def InternalOwner(pHeader):
    """The folder whose internal/ folder holds the header, or None for a public header."""
    lParts = pHeader.split("/")
    if "internal" not in lParts[:-1]:
        return None
    return "/".join(lParts[: lParts.index("internal")])


def InternalAllowed(pLayers, pPath, pHeader):
    lOwner = InternalOwner(pHeader)
    # The folder's subfolders of the same layer share it; a format is no part of the framework.
    if lOwner is None or (pPath.startswith(lOwner + "/") and pLayers.LayerOf(pPath) == pLayers.LayerOf(pHeader)):
        return True
    lShared = SHARED_INTERNAL.get(pHeader)
    return bool(lShared) and any(pPath.startswith(lFolder) for lFolder in lShared[0])


def CheckBuildLayers(pLayers, pPath, pSourceDir, pProblems):
    lBuild = {}
    with open(pPath, encoding="utf-8") as lFile:
        for lLine in lFile:
            if lLine.strip():
                lName, _, lUses = lLine.partition(":")
                lBuild[lName.strip()] = set(lUses.split())
    for lName, lUses in sorted(lBuild.items()):
        if lName not in pLayers.mUses:
            pProblems.append(f"{pPath}: the build's layer {lName} is not in the layer table of {sys.argv[0]}")
        elif lUses != pLayers.mUses[lName]:
            pProblems.append(
                f"{pPath}: the build's layer {lName} uses {' '.join(sorted(lUses)) or 'nothing'}, "
                f"the layer table {' '.join(sorted(pLayers.mUses[lName])) or 'nothing'}"
            )
    # Every layer with sources of its own is an object library of the build.
    for lFolder in ("ekzsdk", "components"):
        for lPath in Files(pSourceDir, lFolder, (".c", ".cpp")):
            lLayer = pLayers.LayerOf(lPath)
            if lLayer and lLayer not in lBuild:
                pProblems.append(f"{lPath}: its layer {lLayer} is no object library of the build")


def CheckInstalled(pIncludeDir, pProblems):
    lCount = 0
    for lPath in Files(pIncludeDir, "ekzsdk", SOURCE_SUFFIXES):
        lCount += 1
        if InternalOwner(lPath) is not None:
            pProblems.append(f"{pIncludeDir}/{lPath}: a private header is installed")
            continue
        for lNumber, lLine in Includes(pIncludeDir, lPath):
            lMatch = INCLUDE.match(lLine)
            if lMatch and not os.path.isfile(os.path.join(pIncludeDir, lMatch.group(1))):
                pProblems.append(f"{pIncludeDir}/{lPath}:{lNumber}: includes {lMatch.group(1)}, which is not installed")
    if lCount == 0:
        pProblems.append(f"{pIncludeDir}: no SDK header is installed")


def main():
    lParser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    lParser.add_argument("source_dir")
    lParser.add_argument("--build-layers")
    lParser.add_argument("--installed")
    lParser.add_argument("--allow-list", default=os.path.join(os.path.dirname(__file__), "allowed-includes.txt"))
    lArgs = lParser.parse_args()
    lSourceDir = lArgs.source_dir

    lProblems = []
    lLayers = Layers(lSourceDir)
    lAllowed = ReadAllowList(lArgs.allow_list, lProblems)
    lUsed = set()
    lFileCount = 0
    lIncludeCount = 0

    for lFolder in ("ekzsdk", "components"):
        for lPath in Files(lSourceDir, lFolder, SOURCE_SUFFIXES):
            lFileCount += 1
            lLayer = lLayers.LayerOf(lPath)
            if lLayer is None:
                lProblems.append(f"{lPath}: in no layer (add its folder to the layer table)")
                continue
            lPublic = InternalOwner(lPath) is None and lPath.endswith((".h", ".hpp", ".inc"))
            for lNumber, lLine in Includes(lSourceDir, lPath):
                if lPath != REGISTRATION_CALLER and REGISTRATION_CALL.search(lLine) and not REGISTRATION_DECLARATION.match(lLine):
                    lProblems.append(
                        f"{lPath}:{lNumber}: calls a folder's class registration, which only "
                        f"{REGISTRATION_CALLER} does"
                    )
                lMatch = INCLUDE.match(lLine)
                if not lMatch:
                    continue
                lIncludeCount += 1
                lHeader = lMatch.group(1)
                lKey = (lPath, lHeader)
                lTarget = lLayers.LayerOf(lHeader)
                lWhy = []
                if lTarget is None:
                    lWhy.append(f"includes {lHeader}, which is in no layer")
                elif not lLayers.MayUse(lLayer, lTarget) and not (
                    lPath == BUILTIN_FORMATS and lTarget.startswith("format_")
                ):
                    lWhy.append(f"includes {lHeader}: layer {lLayer} may not use layer {lTarget}")
                if not InternalAllowed(lLayers, lPath, lHeader):
                    lWhy.append(f"includes {lHeader}, private to {InternalOwner(lHeader)}")
                elif lPublic and InternalOwner(lHeader) is not None:
                    lWhy.append(f"includes {lHeader}: a public header includes no internal one")
                if not lWhy:
                    continue
                if lKey in lAllowed:
                    lUsed.add(lKey)
                    continue
                for lText in lWhy:
                    lProblems.append(f"{lPath}:{lNumber}: {lText}")

    for lFolder in USER_FOLDERS:
        if not os.path.isdir(os.path.join(lSourceDir, lFolder)):
            continue
        for lPath in Files(lSourceDir, lFolder, USER_SUFFIXES):
            lFileCount += 1
            for lNumber, lLine in Includes(lSourceDir, lPath):
                lMatch = INCLUDE.match(lLine)
                lIncludeCount += 1 if lMatch else 0
                if lMatch and InternalOwner(lMatch.group(1)) is not None:
                    if (lPath, lMatch.group(1)) in lAllowed:
                        lUsed.add((lPath, lMatch.group(1)))
                    else:
                        lProblems.append(f"{lPath}:{lNumber}: includes {lMatch.group(1)}, private to the SDK")

    for lKey, lNumber in sorted(lAllowed.items(), key=lambda pItem: pItem[1]):
        if lKey not in lUsed:
            lProblems.append(
                f"{lArgs.allow_list}:{lNumber}: {lKey[0]} -> {lKey[1]} is allowed but no longer needed: remove it"
            )

    if lArgs.build_layers:
        CheckBuildLayers(lLayers, lArgs.build_layers, lSourceDir, lProblems)
    if lArgs.installed:
        CheckInstalled(lArgs.installed, lProblems)

    for lProblem in lProblems:
        print(lProblem)
    print(
        f"{lFileCount} files, {lIncludeCount} includes checked; {len(lUsed)} allowed exceptions; "
        f"{len(lProblems)} problems"
    )
    return 1 if lProblems else 0


if __name__ == "__main__":
    sys.exit(main())
