"""Hostile calls over every method of the shading classes and their arrays, on live and on
destroyed objects: each gives a Python exception or an answer, never a crash. Each class runs in
a new interpreter, so that a crash shows as that class's failure."""
import pytest

from freshpython import run_python

SWEEP = """
    import itertools
    import ekz

    manager = ekz.EkzManager.Create()
    cls = getattr(ekz, CLASS)
    layer_type = ekz.EkzLayerElement.EType

    def make():
        if CLASS.endswith("Array"):
            return cls()
        return cls.Create(manager, "swept")

    hostile = [None, 0, -1, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 1.5, "text", b"bytes", object(),
               ekz.EkzTexture.EBlendMode.eOver, ekz.EkzLayeredTexture.EBlendMode.eBlendModeCount,
               layer_type.eTypeCount, layer_type.eUnknown, ekz.EkzVector2(), ekz.EkzVector4(), ekz.EkzBlob(),
               ekz.EkzTexture.Create(manager, "t"), ekz.EkzSurfacePhong.Create(manager, "m"),
               ekz.EkzTextureArray(), ekz.EkzLayerElementTypeArray()]
    dir(cls)
    names = sorted(n for n, v in vars(cls).items() if callable(v) and n not in ("Create", "Destroy"))
    variables = sorted(n for klass in cls.__mro__ for n, v in vars(klass).items()
                       if klass.__module__ == "ekz" and type(v).__name__ == "variabledescriptor")
    calls = 0
    for destroyed in (False, True):
        target = make()
        if destroyed:
            if CLASS.endswith("Array"):
                break
            target.Destroy()
        for name in names:
            for count in range(0, 3):
                for args in itertools.product(hostile, repeat=count):
                    try:
                        getattr(target, name)(*args)
                    except Exception:
                        pass
                    calls += 1
        for name in variables:
            for value in hostile:
                try:
                    getattr(target, name)
                    setattr(target, name, value)
                except Exception:
                    pass
                calls += 1
    print(calls > 0)
"""

CLASSES = ["EkzSurfaceMaterial", "EkzSurfaceLambert", "EkzSurfacePhong", "EkzTexture", "EkzLayeredTexture",
           "EkzProceduralTexture", "EkzFileTexture", "EkzSurfaceMaterialArray", "EkzTextureArray",
           "EkzPoseArray", "EkzLayerElementTypeArray"]


@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_never_crash(name):
    result = run_python("CLASS = %r\n" % name + SWEEP.replace("\n    ", "\n"), timeout=300)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True"]
