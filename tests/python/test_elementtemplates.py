"""Layer element templates and the concrete elements: creation, arrays, copies, comparison,
reference modes, remapping, and what their arrays do once the element is freed."""
import gc
import weakref

import pytest

import ekz
from freshpython import run_python

E = ekz.EkzLayerElement
M = E.EMappingMode
R = E.EReferenceMode

CONCRETE = [
    (ekz.EkzLayerElementNormal, ekz.EkzLayerElementTemplate_EkzVector4, ekz.EkzLayerElementArrayTemplate_EkzVector4),
    (ekz.EkzLayerElementBinormal, ekz.EkzLayerElementTemplate_EkzVector4, ekz.EkzLayerElementArrayTemplate_EkzVector4),
    (ekz.EkzLayerElementTangent, ekz.EkzLayerElementTemplate_EkzVector4, ekz.EkzLayerElementArrayTemplate_EkzVector4),
    (ekz.EkzLayerElementCrease, ekz.EkzLayerElementTemplate_double, ekz.EkzLayerElementArrayTemplate_double),
    (ekz.EkzLayerElementMaterial, ekz.EkzLayerElementTemplate_HEkzSurfaceMaterial,
     ekz.EkzLayerElementArrayTemplate_HEkzSurfaceMaterial),
    (ekz.EkzLayerElementPolygonGroup, ekz.EkzLayerElementTemplate_int, ekz.EkzLayerElementArrayTemplate_int),
    (ekz.EkzLayerElementSmoothing, ekz.EkzLayerElementTemplate_int, ekz.EkzLayerElementArrayTemplate_int),
    (ekz.EkzLayerElementUV, ekz.EkzLayerElementTemplate_EkzVector2, ekz.EkzLayerElementArrayTemplate_EkzVector2),
    (ekz.EkzLayerElementVertexColor, ekz.EkzLayerElementTemplate_EkzColor, ekz.EkzLayerElementArrayTemplate_EkzColor),
]


@pytest.mark.parametrize("cls, base, array_class", CONCRETE)
def test_created_elements_have_empty_typed_arrays_and_constructed_ones_none(mgr, cls, base, array_class):
    assert cls.__mro__[1] is base and base.__mro__[1] is E
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    made = cls.Create(mesh, "made")
    assert type(made) is cls and made.GetName() == "made"
    direct, index = made.GetDirectArray(), made.GetIndexArray()
    assert type(direct) is array_class and type(index) is ekz.EkzLayerElementArrayTemplate_int
    assert direct.GetCount() == index.GetCount() == 0
    plain = cls()
    assert (plain.GetDirectArray(), plain.GetIndexArray()) == (None, None)
    assert (plain.GetMappingMode(), plain.GetReferenceMode(), plain.GetName()) == (M.eNone, R.eDirect, "")
    assert plain.Clear() is False and plain.RemapIndexTo(M.eByPolygonVertex) == -1
    assert (plain.GetDirectArray(), plain.GetIndexArray()) == (None, None)
    assert cls.Create(None, None).GetName() == ""
    with pytest.raises(TypeError, match="argument 1 has unexpected type 'NoneType'"):
        cls(None)


@pytest.mark.parametrize("mode", [R.eDirect, R.eIndex, R.eIndexToDirect])
def test_a_copy_holds_both_arrays_whatever_the_reference_mode(mgr, mode):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    source = ekz.EkzLayerElementNormal.Create(mesh, "n")
    source.SetMappingMode(M.eByControlPoint)
    source.SetReferenceMode(mode)
    for i in range(3):
        source.GetDirectArray().Add(ekz.EkzVector4(i, 0, 0, 0))
        source.GetIndexArray().Add(2 - i)
    copy = ekz.EkzLayerElementNormal(source)
    assert type(copy) is ekz.EkzLayerElementNormal and copy == source and not copy != source
    assert (copy.GetName(), copy.GetMappingMode(), copy.GetReferenceMode()) == ("n", M.eByControlPoint, mode)
    assert [v[0] for v in copy.GetDirectArray()] == [0, 1, 2] and list(copy.GetIndexArray()) == [2, 1, 0]
    copy.GetDirectArray().Add(ekz.EkzVector4())
    copy.GetIndexArray().Add(0)
    assert (source.GetDirectArray().GetCount(), source.GetIndexArray().GetCount()) == (3, 3)
    del copy
    gc.collect()
    assert source.GetDirectArray().GetCount() == 3


def test_templates_copy_and_compare_like_their_elements():
    colours = ekz.EkzLayerElementTemplate_EkzColor()
    assert ekz.EkzLayerElementTemplate_EkzColor(colours) == colours
    with pytest.raises(TypeError):
        ekz.EkzLayerElementTemplate_EkzVector2(colours)


def test_equality_follows_the_arrays_the_reference_mode_uses(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    a, b = (ekz.EkzLayerElementSmoothing.Create(mesh, "s") for _ in range(2))
    for element in (a, b):
        element.GetDirectArray().Add(1)
    assert a == b
    a.GetDirectArray().Add(0)
    assert a != b and not a == b
    b.GetDirectArray().Add(0)
    a.SetName("other")
    assert a != b
    # The index array counts only once the mode uses it.
    normals = [ekz.EkzLayerElementNormal.Create(mesh, "n") for _ in range(2)]
    normals[0].GetIndexArray().Add(4)
    assert normals[0] == normals[1]
    for element in normals:
        element.SetReferenceMode(R.eIndex)
    assert normals[0] != normals[1]
    assert (normals[0] == ekz.EkzLayerElementUV()) is False


def test_locked_arrays_fail_clear_and_equality(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    a, b = ekz.EkzLayerElementCrease.Create(mesh, "c"), ekz.EkzLayerElementCrease.Create(mesh, "c")
    a.GetDirectArray().Add(0.5)
    b.GetDirectArray().Add(0.5)
    a.GetDirectArray().ReadWriteLock()
    assert a != b
    a.GetDirectArray().ReadWriteUnlock()
    for array in (a.GetDirectArray(), a.GetIndexArray()):
        array.ReadLock()
    assert a == b and a.Clear() is False and a.GetDirectArray().GetCount() == 1
    for array in (a.GetDirectArray(), a.GetIndexArray()):
        array.ReadUnlock()
    assert a.Clear() is True and a.GetDirectArray().GetCount() == 0


@pytest.mark.parametrize("cls", [ekz.EkzLayerElementCrease, ekz.EkzLayerElementSmoothing])
def test_crease_and_smoothing_stay_direct_except_through_the_base(cls):
    element = cls()
    element.SetReferenceMode(R.eIndexToDirect)
    assert element.GetReferenceMode() == R.eDirect
    E.SetReferenceMode(element, R.eIndex)
    assert element.GetReferenceMode() == R.eIndex
    normal = ekz.EkzLayerElementNormal()
    normal.SetReferenceMode(R.eIndexToDirect)
    assert normal.GetReferenceMode() == R.eIndexToDirect


def test_remapping_by_mode(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    element = ekz.EkzLayerElementPolygonGroup.Create(mesh, "g")
    assert element.RemapIndexTo(M.eByPolygonVertex) == -1
    element.SetReferenceMode(R.eIndexToDirect)
    element.SetMappingMode(M.eByEdge)
    assert element.RemapIndexTo(M.eByEdge) == 1 and element.RemapIndexTo(M.eByControlPoint) == -1
    loose = ekz.EkzLayerElementPolygonGroup.Create(None, "loose")
    loose.SetReferenceMode(R.eIndex)
    loose.SetMappingMode(M.eByPolygon)
    assert loose.RemapIndexTo(M.eByPolygonVertex) == 0


def test_material_arrays_read_the_materials_of_the_node(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "node")
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    node.SetNodeAttribute(mesh)
    red = ekz.EkzSurfaceMaterial.Create(scene, "red")
    node.AddMaterial(red)
    materials = ekz.EkzLayerElementMaterial.Create(mesh, "m")
    assert list(materials.GetDirectArray()) == [red]
    copy = ekz.EkzLayerElementMaterial(materials)
    assert list(copy.GetDirectArray()) == [red]
    # The view still holds the material once it is gone: it reads as None.
    red.Destroy()
    assert list(materials.GetDirectArray()) == [None] and list(copy.GetDirectArray()) == [None]


def test_arrays_keep_a_python_made_element_alive():
    element = ekz.EkzLayerElementNormal(ekz.EkzLayerElementNormal.Create(None, "n"))
    alive = weakref.ref(element)
    direct, index = element.GetDirectArray(), element.GetIndexArray()
    del element
    gc.collect()
    assert alive() is not None
    direct.Add(ekz.EkzVector4(1, 1, 1, 0))
    assert direct.GetCount() == 1 and index.GetCount() == 0


FREED_ARRAYS = """
    import ekz
    manager = ekz.EkzManager.Create()
    mesh = ekz.EkzMesh.Create(manager, "mesh")
    results = []
    for free in ("element.Destroy()", "mesh.ClearLayers()", "mesh.Destroy()"):
        if free == "mesh.Destroy()" or free == "mesh.ClearLayers()":
            element = ekz.EkzLayerElementNormal.Create(mesh, "n")
        else:
            element = ekz.EkzLayerElementNormal(ekz.EkzLayerElementNormal.Create(None, "n"))
        direct, index = element.GetDirectArray(), element.GetIndexArray()
        direct.Add(ekz.EkzVector4())
        exec(free)
        for array in (direct, index):
            try:
                array.GetCount()
                results.append("alive")
            except RuntimeError:
                results.append(ekz.isdeleted(array))
    print(results)
"""


def test_arrays_report_deleted_once_their_element_is_freed():
    result = run_python(FREED_ARRAYS)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["[True,", "True,", "True,", "True,", "True,", "True]"]
