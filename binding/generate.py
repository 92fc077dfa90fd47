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


# The runtime catches C++ exceptions only around the calls it writes itself, not around
# hand-written code: every wrapper function runs inside a guard that turns an escaping exception
# into a Python one (std::bad_alloc into MemoryError) instead of ending the process. The guard
# also refuses a call on an object of a document that a background run is filling or writing.
WRAPPER_DEFINITION = re.compile(r'^static (PyObject \*|void \*|int |void )'
                                r'((?:meth|func|slot|init_type|varget|varset|assign)_\w+)'
                                r'\(([^()]*)\)\n\{\n', re.M)
TRAILING_NAME = re.compile(r'\s*\b\w+$')
MANAGER_CALL = re.compile(r'_(Create|Destroy|Clone)$')
# What a script may call on an importer or exporter while its run is busy: the poll and the
# progress, and the calls that wait for the run or refuse a second one.
RUNNER_CALL = re.compile(r'^meth_Ekz(Importer|Exporter)_(IsImporting|IsExporting|GetProgress|Initialize|Destroy|'
                         r'Import|Export)$')


def parameter_type(parameter):
    """The type of a parameter, ending in "*" or a space, without its name."""
    parameter = parameter.strip()
    if not parameter.endswith("*") and " " in parameter:
        parameter = TRAILING_NAME.sub("", parameter)
    return parameter if parameter.endswith("*") else parameter + " "


def guard_wrapper(match):
    result, name, parameters = match.groups()
    types = [parameter_type(p) for p in parameters.split(",")]
    arguments = ["p%d" % i for i in range(len(types))]
    if result == "void ":
        # The caller looks for a pending Python error.
        failure = "return;"
    elif name.startswith("init_type_"):
        # A null result without a parse error tells the runtime that an exception was raised.
        failure = "Py_XDECREF(*%s); *%s = SIP_NULLPTR; return SIP_NULLPTR;" % (arguments[-1], arguments[-1])
    elif result == "int ":
        failure = "return -1;"
    else:
        failure = "return SIP_NULLPTR;"
    # The Python objects the call works on: its self and its arguments.
    kind = name.split("_", 1)[0] if not name.startswith("init_type_") else "init"
    null = "SIP_NULLPTR"
    touched = {
        "meth": ("p0", "p1"), "func": (null, "p1"), "init": (null, "p1"), "varget": ("p1", null),
        "varset": ("p2", "p1"), "assign": (null, null),
        "slot": ("p0", "p1" if len(arguments) > 1 else null),
    }[kind]
    # Making and destroying objects changes their manager's registry, which no run may share.
    flags = " | ".join(flag for flag, on in (("EKZ_PY_MANAGER_WIDE", kind == "init" or MANAGER_CALL.search(name)),
                                             ("EKZ_PY_RUNNER_MAY_CALL", RUNNER_CALL.search(name))) if on) or "0"
    unguarded = name + "_unguarded"
    return ("static %s%s(%s);\n"
            "static %s%s(%s)\n{\n    EKZ_PY_GUARDED(%s, %s, %s, %s(%s), %s)\n}\n"
            "static %s%s(%s)\n{\n" % (
                result, unguarded, parameters,
                result, name, ", ".join("%s%s" % (t, a) for t, a in zip(types, arguments)),
                touched[0], touched[1], flags, unguarded, ", ".join(arguments), failure,
                result, unguarded, parameters))


# The runtime's delete frees whatever the wrapper points at. A class without a destructor to call
# has an empty release function: all of them become one, by which delete tells that only the
# wrapper goes; any other wrapper that Python does not own is refused.
EMPTY_RELEASE = re.compile(r'extern "C" \{static void release_(\w+)\(void \*, int\);\}\n'
                           r'static void release_\1\(void \*, int\)\n\{\n\}\n')
NO_RELEASE = """/* The release of a class whose objects the library alone destroys. */
void sipEkzNoRelease(void *addr, int state)
{
    (void)addr;
    (void)state;
}
"""
DELETE_CALL = """    if (checkPointer(addr, sw) < 0)
        return NULL;

    clear_wrapper(sw);

    release(addr, (const sipTypeDef *)ctd, sw->sw_flags, NULL);"""
DELETE_CALL_CHECKED = """    if (checkPointer(addr, sw) < 0)
        return NULL;

    if (!(sw->sw_flags & SIP_PY_OWNED) && ctd->ctd_release != sipEkzNoRelease)
    {
        PyErr_Format(PyExc_ValueError,
                "delete() refused: the %s is the library's, not Python's",
                Py_TYPE(sw)->tp_name);
        return NULL;
    }

    clear_wrapper(sw);

    release(addr, (const sipTypeDef *)ctd, sw->sw_flags, NULL);"""
# An assignment may throw, and may make the destination designate something else: the module
# hears of it.
ASSIGN_CALL = """    assign_helper(dst_addr, 0, src_addr);
"""
ASSIGN_CALL_CHECKED = """    assign_helper(dst_addr, 0, src_addr);

    if (PyErr_Occurred())
        return NULL;

    sipEkzAssigned(dst);
"""
RUNTIME_HOOKS = """/* The module's own hooks into the runtime. */
void sipEkzNoRelease(void *addr, int state);
void sipEkzAssigned(sipSimpleWrapper *dst);
int sip_enum_ekz_refused(PyObject *obj);
"""
DELETE_FUNCTION = "static PyObject *callDtor(PyObject *self, PyObject *args);\n"


def share_empty_releases(text):
    for name in EMPTY_RELEASE.findall(text):
        text = text.replace("    release_%s,\n" % name, "    sipEkzNoRelease,\n")
    return EMPTY_RELEASE.sub("", text)


def tidy_runtime(text):
    for old, new in ((DELETE_CALL, DELETE_CALL_CHECKED), (ASSIGN_CALL, ASSIGN_CALL_CHECKED),
                     (DELETE_FUNCTION, DELETE_FUNCTION + RUNTIME_HOOKS),
                     (FAILED_CONVERSION, FAILED_CONVERSION_CHECKED)):
        if old not in text:
            raise ValueError("the runtime's text changed: %s" % old.strip().splitlines()[0])
        text = text.replace(old, new)
    return text + "\n" + NO_RELEASE


# An address the module hands out may hold a reference to what keeps its memory alive (a share
# of a blob's bytes, the copy a locked view writes into); slices of it hold the same.
VOIDPTR_PATCHES = [
    ("""    void *voidptr;
    Py_ssize_t size;
    int rw;
} sipVoidPtrObject;
""", """    void *voidptr;
    Py_ssize_t size;
    int rw;
    PyObject *owner;
} sipVoidPtrObject;

PyObject *sipEkzVoidPtrOwned(PyObject *voidptr, PyObject *owner);
"""),
    ("""    self->voidptr = voidptr;
    self->size = size;
    self->rw = rw;
""", """    self->voidptr = voidptr;
    self->size = size;
    self->rw = rw;
    self->owner = NULL;
"""),
    ("""        return make_voidptr((char *)v->voidptr + start, slicelength, v->rw);""",
     """        return sipEkzVoidPtrOwned(make_voidptr((char *)v->voidptr + start, slicelength, v->rw), v->owner);"""),
    ("""    0,                      /* tp_dealloc */""", """    sipEkzVoidPtr_dealloc,  /* tp_dealloc */"""),
    ("""/* The type data structure. */
PyTypeObject sipVoidPtr_Type = {""", """static void sipEkzVoidPtr_dealloc(PyObject *self)
{
    Py_XDECREF(((sipVoidPtrObject *)self)->owner);
    Py_TYPE(self)->tp_free(self);
}


/* The type data structure. */
PyTypeObject sipVoidPtr_Type = {"""),
]
VOIDPTR_OWNED = """

/* Makes an address hold a reference to the owner of its memory; passes a null result through. */
PyObject *sipEkzVoidPtrOwned(PyObject *voidptr, PyObject *owner)
{
    if (voidptr != NULL && owner != NULL && PyObject_TypeCheck(voidptr, &sipVoidPtr_Type))
    {
        sipVoidPtrObject *v = (sipVoidPtrObject *)voidptr;

        Py_INCREF(owner);
        Py_XSETREF(v->owner, owner);
    }

    return voidptr;
}
"""


def tidy_voidptr(text):
    for old, new in VOIDPTR_PATCHES:
        if old not in text:
            raise ValueError("the runtime's text changed: %s" % old.strip().splitlines()[0])
        text = text.replace(old, new, 1)
    return text + VOIDPTR_OWNED


# An enum argument must be a member the enum names: a member made for any other value (E(5))
# would hand the library a value outside its enumeration. The few values that the library
# declares and the module leaves unnamed are the module's to allow (sipEkzEnumValueAllowed).
ENUM_TYPE_CHECK = """    /* Check the type of the Python object. */
    if (PyObject_IsInstance(obj, type_obj) <= 0)
    {
        enum_expected(obj, td);
        return -1;
    }
"""
ENUM_TYPE_CHECK_NAMED = ENUM_TYPE_CHECK + """
    ekz_refused = NULL;

    switch (ekz_unnamed_value(obj, type_obj, &val))
    {
    case -1:
        return -1;

    case 1:
        if (!sipEkzEnumValueAllowed(td, val))
        {
            PyErr_Format(PyExc_TypeError,
                    "a member of enum '%s' is expected not the value %d that it does not name",
                    sipPyNameOfEnum((sipEnumTypeDef *)td), val);
            ekz_refused = obj;

            return -1;
        }
    }
"""
ENUM_CONVERT = "int sip_api_convert_to_enum(PyObject *obj, const sipTypeDef *td)\n{"
ENUM_CONVERT_HELPERS = """/* The values the library declares that the module leaves unnamed: non-zero to accept one. */
int sipEkzEnumValueAllowed(const sipTypeDef *td, int value);

/* The object whose conversion was refused last, compared by identity only. */
static PyObject *ekz_refused = NULL;


/*
 * Whether an enum object is a member made for a value that no member names: 1 (with the value),
 * 0, or -1 with an exception.
 */
static int ekz_unnamed_value(PyObject *obj, PyObject *type_obj, int *valp)
{
    PyObject *missing, *val_obj, *made;
    int unnamed;

    missing = PyDict_GetItemWithError(((PyTypeObject *)type_obj)->tp_dict,
            str_sunder_sip_missing);

    if (missing == NULL)
        return PyErr_Occurred() ? -1 : 0;

    if (!PyDict_Check(missing))
        return 0;

    if ((val_obj = PyObject_GetAttr(obj, str_value)) == NULL)
        return -1;

    made = PyDict_GetItemWithError(missing, val_obj);
    unnamed = (made == obj);

    if (unnamed)
        *valp = sip_api_long_as_int(val_obj);

    Py_DECREF(val_obj);

    if (made == NULL && PyErr_Occurred())
        return -1;

    return (unnamed && PyErr_Occurred()) ? -1 : unnamed;
}


/*
 * Non-zero when the conversion of obj was refused as an unnamed value: the parser then reports
 * that message rather than a wrong type.
 */
int sip_enum_ekz_refused(PyObject *obj)
{
    int refused = (obj != NULL && obj == ekz_refused);

    ekz_refused = NULL;

    return refused;
}


""" + ENUM_CONVERT
FAILED_CONVERSION = """static void handle_failed_type_conversion(sipParseFailure *pf, PyObject *arg)
{
"""
FAILED_CONVERSION_CHECKED = FAILED_CONVERSION + """    if (sip_enum_ekz_refused(arg))
    {
        PyObject *e_type, *e_traceback;

        PyErr_Fetch(&e_type, &pf->detail_obj, &e_traceback);
        Py_XDECREF(e_type);
        Py_XDECREF(e_traceback);
        pf->reason = Exception;

        return;
    }

"""


def tidy_enum(text):
    for old, new in ((ENUM_TYPE_CHECK, ENUM_TYPE_CHECK_NAMED), (ENUM_CONVERT, ENUM_CONVERT_HELPERS)):
        if text.count(old) != 1:
            raise ValueError("the runtime's text changed: %s" % old.strip().splitlines()[0])
        text = text.replace(old, new)
    return text


def tidy(text, scratch, wrappers=False):
    text = text.replace(ENUM_SCOPE_READ, ENUM_SCOPE_CHECKED)
    text = text.replace(NOT_INSTANTIABLE, NOT_INSTANTIABLE_TRUE)
    text = text.replace(ENCODED_STRING, ENCODED_STRING_CHECKED)
    text = text.replace(ABSTRACT_UNBOUND, ABSTRACT_UNBOUND_CHECKED)
    text = DOCSTRING.sub(plain_signatures, text)
    text = SETTER.sub(refuse_delete, text)
    if wrappers:
        text = share_empty_releases(text)
        text = WRAPPER_DEFINITION.sub(guard_wrapper, text)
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
                    text = tidy(text, scratch, name.startswith("sipekzpart"))
                    if name == "sip_core.c":
                        text = tidy_runtime(text)
                    elif name == "sip_voidptr.c":
                        text = tidy_voidptr(text)
                    elif name == "sip_enum.c":
                        text = tidy_enum(text)
                    f.write(text)
            dst = os.path.join(output_dir, name)
            if not os.path.exists(dst) or not filecmp.cmp(src, dst, shallow=False):
                shutil.copyfile(src, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
