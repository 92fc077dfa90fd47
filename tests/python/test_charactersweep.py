"""Hostile calls over every method and variable of the constraints, characters, their link
records, control sets and plugs, on live and on destroyed objects: each gives a Python exception
or an answer, never a crash. Each case runs in a new interpreter, so that a crash shows as that
case's failure."""
import pytest

from freshpython import run_python

SWEEP = """
    import itertools
    import ekz

    manager = ekz.EkzManager.Create()
    scene = ekz.EkzScene.Create(manager, "scene")
    cls = getattr(ekz, CLASS)
    E, F = ekz.EkzCharacter, ekz.EkzEffector
    records = ("EkzCharacterLink", "EkzControlSetLink", "EkzEffector")

    def make():
        if CLASS in records:
            record = cls()
            record.mNode = ekz.EkzNode.Create(scene, "n")
            return record, record.mNode
        if CLASS == "EkzControlSet":
            owner = E.Create(scene, "owner")
            return owner.GetControlSet(), owner
        target = cls.Create(scene, "swept")
        return target, target

    hostile = [None, 0, 1, -1, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 1.5, "text", "a\\0b", b"bytes", object(),
               ekz.EkzNode.Create(scene, "node"), E.Create(scene, "other"), ekz.EkzCharacterLink(),
               ekz.EkzControlSetLink(), F(), ekz.EkzVector4(), ekz.EkzLimits(), True]
    # Members and pseudo-members of every enum the classes take.
    for enum in (E.ENodeId, E.EGroupId, E.EInputType, F.ENodeId, F.ESetId, ekz.EkzControlSet.EType):
        hostile.append(list(enum)[-1])
        for value in (-1, 2**31 - 1, -2**31, 300):
            try:
                hostile.append(enum(value))
            except ValueError:
                pass
    shared = ("EkzObject",)
    owners = [k for k in cls.__mro__ if k.__module__ == "ekz" and k.__name__ not in shared]
    names = sorted({n for klass in owners for n in vars(klass)
                    if not n.startswith("__") and n not in ("Create", "Destroy") and
                    callable(getattr(cls, n, None)) and not isinstance(getattr(cls, n), type)})
    variables = sorted(n for klass in cls.__mro__ for n, v in vars(klass).items()
                       if klass.__module__ == "ekz" and type(v).__name__ == "variabledescriptor")
    calls = 0
    for destroyed in (False, True):
        for name in names:
            target, owner = make()
            if destroyed:
                owner.Destroy()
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
    print(calls > 0)
"""

CLASSES = ["EkzConstraint", "EkzConstraintAim", "EkzConstraintParent", "EkzConstraintPosition",
           "EkzConstraintRotation", "EkzConstraintScale", "EkzConstraintSingleChainIK", "EkzCharacter",
           "EkzCharacterLink", "EkzControlSetLink", "EkzEffector", "EkzControlSet", "EkzControlSetPlug"]


@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_never_crash(name):
    result = run_python("CLASS = %r\n" % name + SWEEP.replace("\n    ", "\n"), timeout=600)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True"]
