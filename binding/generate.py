"""Generates the C/C++ sources of the ekz module with sip-build.

Usage: generate.py SOURCE_DIR OUTPUT_DIR PARTS

sip-build works in a scratch folder; files are copied to OUTPUT_DIR only when their
contents changed, so an unchanged interface does not recompile the module. The
concatenated wrapper code always comes as exactly PARTS files, so the build system
can list them in advance.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

RUNTIME_SOURCES = [
    "sip_array.c", "sip_bool.cpp", "sip_core.c", "sip_descriptors.c", "sip_enum.c",
    "sip_int_convertors.c", "sip_object_map.c", "sip_threads.c", "sip_voidptr.c",
]


def main():
    source_dir, output_dir, parts = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(output_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "src")
        shutil.copytree(source_dir, work, ignore=shutil.ignore_patterns("__pycache__"))
        build = os.path.join(scratch, "gen")
        cmd = [sys.executable, "-c", "import sys; from sipbuild.tools.build import main; sys.exit(main())",
               "--no-compile", "--quiet", "--concatenate", str(parts), "--build-dir", build]
        result = subprocess.run(cmd, cwd=work, capture_output=True, text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stdout + result.stderr)
            return result.returncode
        generated = os.path.join(build, "ekz")
        for i in range(parts):
            part = os.path.join(generated, "sipekzpart%d.cpp" % i)
            if not os.path.exists(part):
                with open(part, "w") as f:
                    f.write("// empty\n")
        for name in os.listdir(generated):
            src = os.path.join(generated, name)
            dst = os.path.join(output_dir, name)
            if not os.path.exists(dst) or not filecmp.cmp(src, dst, shallow=False):
                shutil.copyfile(src, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
