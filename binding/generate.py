"""Generates the C/C++ sources of the ekz module with sip-build.

Usage: generate.py SOURCE_DIR OUTPUT_DIR PARTS [SIP_FILE ...]

sip-build works in a scratch folder, a copy of SOURCE_DIR to which the given SIP files (those
expanded from templates at build time) are added; files are copied to OUTPUT_DIR only when their
contents changed, so an unchanged interface does not recompile the module. The
concatenated wrapper code always comes as exactly PARTS files, so the build system
can list them in advance.
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

RUNTIME_SOURCES = [
    "sip_array.c", "sip_bool.cpp", "sip_core.c", "sip_descriptors.c", "sip_enum.c",
    "sip_int_convertors.c", "sip_object_map.c", "sip_threads.c", "sip_voidptr.c",
]


# A docstring is the list of signatures that the argument parser also quotes in its errors:
# it shows the types alone, as "Create(EkzManager, str) -> EkzNode", not the generated
# parameter names ("a0: EkzManager").
DOCSTRING = re.compile(r'PyDoc_STRVAR\((\w+), ((?:"(?:[^"\\]|\\.)*"\s*)+)\);')
PARAMETER_NAME = re.compile(r'([(]|, )(?:\*?\w+): ')
# Further arguments read as a bare "*".
VARIADIC_NAME = re.compile(r'([(]|, )\*\w+(?=[,)])')
# Optional objects read as their class: "EkzObject = None", "sip.voidptr = None".
OPTIONAL = re.compile(r'typing\.Optional\[([^\[\]]*)\]')


# A default member reads as the generator writes the library's default, "EkzObject.eDeepClone":
# the module reaches members only through their enum, "EkzObject.ECloneType.eDeepClone".
ENUM_DEFAULT = re.compile(r'\b((?:\w+\.)*)(E\w+) = \1(e\w+)\b')
# The runtime is the module itself: its address type is "voidptr", not "sip.voidptr".
RUNTIME_PREFIX = re.compile(r'\bsip\.(?=\w)')


def plain_signatures(match):
    text = PARAMETER_NAME.sub(r"\1", match.group(2))
    text = ENUM_DEFAULT.sub(r"\1\2 = \1\2.\3", text)
    text = RUNTIME_PREFIX.sub("", text)
    text = VARIADIC_NAME.sub(r"\1*", text)
    while True:
        plain = OPTIONAL.sub(r"\1", text)
        if plain == text:
            break
        text = plain
    return "PyDoc_STRVAR(%s, %s);" % (match.group(1), text)


# The runtime hands a null value to a variable's setter when the attribute is deleted.
SETTER = re.compile(r'(static int varset_(\w+)\(void \*\w*, PyObject \*sipPy, PyObject \*\w*\)\n\{\n)')


def refuse_delete(match):
    name = match.group(2)
    owner, _, attribute = name.rpartition("_")
    return (match.group(1) + "    if (!sipPy)\n    {\n"
            "        PyErr_SetString(PyExc_AttributeError, \"'%s' object attribute '%s' cannot be deleted\");\n"
            "        return -1;\n    }\n" % (owner, attribute))


# The runtime looks up the scope of every enum when it fills a class, module-level enums (scope
# -1) included, and so reads the entry before its type table. It checks the scope everywhere else.
ENUM_SCOPE_READ = "if (module->em_types[etd->etd_scope] == td)"
ENUM_SCOPE_CHECKED = "if (etd->etd_scope >= 0 && module->em_types[etd->etd_scope] == td)"


# An abstract operation called through its class gets the class as its bound self: the runtime
# then parses the instance from the arguments and would call the library's missing operation.
ABSTRACT_UNBOUND = "if (!sipOrigSelf)"
ABSTRACT_UNBOUND_CHECKED = "if (!sipOrigSelf || PyType_Check(sipOrigSelf))"


# A class without a constructor can be sub-classed in Python; only instantiation is refused.
NOT_INSTANTIABLE = ' cannot be instantiated or sub-classed",'
NOT_INSTANTIABLE_TRUE = ' cannot be instantiated",'


# A str with a NUL would reach the library cut short at the NUL, as another text.
ENCODED_STRING = """        *ap = PyBytes_AS_STRING(bytes);

        return bytes;"""
ENCODED_STRING_CHECKED = """        *ap = PyBytes_AS_STRING(bytes);

        if (strlen(*ap) != (size_t)PyBytes_GET_SIZE(bytes))
        {
            Py_DECREF(bytes);
            PyErr_SetString(PyExc_ValueError, "embedded null character");

            return NULL;
        }

        return bytes;"""


def tidy(text, scratch):
    text = text.replace(ENUM_SCOPE_READ, ENUM_SCOPE_CHECKED)
    text = text.replace(NOT_INSTANTIABLE, NOT_INSTANTIABLE_TRUE)
    text = text.replace(ENCODED_STRING, ENCODED_STRING_CHECKED)
    text = text.replace(ABSTRACT_UNBOUND, ABSTRACT_UNBOUND_CHECKED)
    text = DOCSTRING.sub(plain_signatures, text)
    text = SETTER.sub(refuse_delete, text)
    # The scratch folder changes at every run: keep it out of the sources, so that an
    # unchanged interface leaves the files unchanged.
    return text.replace(scratch + os.sep, "")


def main():
    source_dir, output_dir, parts = sys.argv[1], sys.argv[2], int(sys.argv[3])
    expanded = sys.argv[4:]
    os.makedirs(output_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "src")
        shutil.copytree(source_dir, work, ignore=shutil.ignore_patterns("__pycache__"))
        for sip_file in expanded:
            shutil.copy(sip_file, work)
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
            if name.endswith((".cpp", ".c", ".h")):
                with open(src, encoding="utf-8") as f:
                    text = f.read()
                with open(src, "w", encoding="utf-8") as f:
                    f.write(tidy(text, scratch))
            dst = os.path.join(output_dir, name)
            if not os.path.exists(dst) or not filecmp.cmp(src, dst, shallow=False):
                shutil.copyfile(src, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
