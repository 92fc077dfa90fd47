"""Hostile calls over every method and class variable of one class, on live and on destroyed
objects, in a new interpreter so that a crash shows as that class's failure. Each call may raise a
Python exception or answer; the child reports True once it got through."""
import itertools
import os

from freshpython import run_python

# Address space is capped so that a huge count gives MemoryError rather than taking the machine.
# SETUP defines make() (a new object of the class), EXTRA (hostile values of the class's own
# kind) and PSEUDO ((enum, value) pairs of values no member declares).
PROGRAM = """
import os
import resource
import ekz

# The address sanitizer reserves its own space and returns null for huge blocks instead.
if "asan" not in os.environ.get("LD_PRELOAD", ""):
    resource.setrlimit(resource.RLIMIT_AS, (4 << 30, resource.getrlimit(resource.RLIMIT_AS)[1]))
manager = ekz.EkzManager.Create()
scene = ekz.EkzScene.Create(manager, "scene")
cls = getattr(ekz, CLASS)
layer_type = ekz.EkzLayerElement.EType
%s
# None and the integers come first: three-argument calls take only those, which reach the index checks.
hostile = [None, 0, 1, -1, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 1.5, float("nan"), "text", b"bytes",
           object(), ekz.EkzVector2(), ekz.EkzVector4()] + EXTRA
# Pseudo-members exist only for enums held as an int; others refuse the value.
for enum, value in PSEUDO:
    try:
        hostile.append(enum(value))
    except ValueError:
        pass
# The class's own methods and those of the bases it stands on, less the bases swept on their own.
from hostilesweep import sweep


def made_and_owner():
    target = make()
    return target, target


calls = sweep(cls, made_and_owner, hostile, SHARED, DESTROYABLE)
print(calls > 0)
"""


def sweep_class(monkeypatch, name, setup, shared=(), destroyable=True, timeout=600):
    """Runs the sweep over class name in a child interpreter and checks that it got through."""
    if "asan" in os.environ.get("LD_PRELOAD", ""):
        # Under the sanitizer a huge count is refused by its allocator instead of the cap.
        monkeypatch.setenv("ASAN_OPTIONS", os.environ.get("ASAN_OPTIONS", "") + ":max_allocation_size_mb=3072")
    head = "CLASS = %r\nSHARED = %r\nDESTROYABLE = %r\n" % (name, tuple(shared), destroyable)
    result = run_python(head + PROGRAM % setup, timeout=timeout)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True"]


# The call loop alone, for sweeps whose child interpreter builds its own objects and owners.
def sweep(cls, make, hostile, shared=("EkzObject",), destroyable=True):
    """Calls every method of cls and its wrapped bases but the shared ones with up to three hostile
    arguments, and sets every variable to each hostile value, on live objects and on objects whose
    owner was destroyed. make() gives (target, owner). The number of calls made."""
    owners = [k for k in cls.__mro__ if k.__module__ == "ekz" and k.__name__ not in shared]
    names = sorted({n for klass in owners for n in vars(klass)
                    if not n.startswith("__") and n not in ("Create", "Destroy") and
                    callable(getattr(cls, n, None)) and not isinstance(getattr(cls, n), type)})
    variables = sorted(n for klass in cls.__mro__ for n, v in vars(klass).items()
                       if klass.__module__ == "ekz" and type(v).__name__ == "variabledescriptor")
    calls = 0
    for destroyed in (False, True) if destroyable else (False,):
        for name in names:
            target, owner = make()
            if destroyed:
                owner.Destroy()
            # Three arguments only from the first hostile values, which reach the index checks.
            for count in range(0, 4):
                for args in itertools.product(hostile if count < 3 else hostile[:8], repeat=count):
                    try:
                        getattr(target, name)(*args)
                    except Exception:
                        pass
                    calls += 1
        target, owner = make()
        if destroyed:
            owner.Destroy()
        for name in variables:
            for value in hostile:
                try:
                    getattr(target, name)
                    setattr(target, name, value)
                    getattr(target, name)
                except Exception:
                    pass
                calls += 1
    return calls
