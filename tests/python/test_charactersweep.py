"""Hostile calls over every method and variable of the constraints, characters, their link
records, control sets and plugs, on live and on destroyed objects: each gives a Python exception
or an answer, never a crash. Each case runs in a new interpreter, so that a crash shows as that
case's failure."""
import pytest

from freshpython import run_python

SWEEP = """
    import ekz
    from hostilesweep import sweep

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
    print(sweep(cls, make, hostile) > 0)
"""

CLASSES = ["EkzConstraint", "EkzConstraintAim", "EkzConstraintParent", "EkzConstraintPosition",
           "EkzConstraintRotation", "EkzConstraintScale", "EkzConstraintSingleChainIK", "EkzCharacter",
           "EkzCharacterLink", "EkzControlSetLink", "EkzEffector", "EkzControlSet", "EkzControlSetPlug"]


@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_never_crash(name):
    result = run_python("CLASS = %r\n" % name + SWEEP.replace("\n    ", "\n"), timeout=600)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True"]
