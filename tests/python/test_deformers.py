"""Deformers, sub-deformers and clusters; blend shapes, their channels and full weights; weighted
maps and their mappings."""
import pytest

import ekz
from freshpython import run_python

D = ekz.EkzDeformer.EDeformerType
SUB = ekz.EkzSubDeformer.EType
SET = ekz.EkzWeightedMapping.ESet


@pytest.fixture
def scene(mgr):
    return ekz.EkzScene.Create(mgr, "scene")


def test_a_skin_cluster_of_four_weighted_indices_linked_to_a_node(scene):
    bone = ekz.EkzNode.Create(scene, "bone")
    skin = ekz.EkzSkin.Create(scene, "skin")
    cluster = ekz.EkzCluster.Create(scene, "cluster")
    assert type(skin) is ekz.EkzSkin and isinstance(cluster, ekz.EkzSubDeformer)
    assert cluster.GetControlPointIndicesCount() == 0
    assert (cluster.GetControlPointIndices(), cluster.GetControlPointWeights()) == ([], [])
    for index, weight in ((0, 1.0), (3, 0.75), (5, 0.5), (7, 0.25)):
        cluster.AddControlPointIndex(index, weight)
    cluster.AddControlPointIndex(-1, 9.0)
    cluster.SetLink(bone)
    cluster.SetLinkMode(ekz.EkzCluster.ELinkMode.eTotalOne)
    assert cluster.GetLink() is bone and cluster.GetLinkMode() == ekz.EkzCluster.ELinkMode.eTotalOne
    indices, weights = cluster.GetControlPointIndices(), cluster.GetControlPointWeights()
    assert (indices, weights) == ([0, 3, 5, 7], [1.0, 0.75, 0.5, 0.25])
    indices.append(9)
    assert cluster.GetControlPointIndices() == [0, 3, 5, 7]
    cluster.SetControlPointIWCount(2)
    assert (cluster.GetControlPointIndices(), cluster.GetControlPointWeights()) == ([0, 3], [1.0, 0.75])
    assert cluster.GetAssociateModel() is None
    cluster.SetAssociateModel(bone)
    assert cluster.GetAssociateModel() is bone
    cluster.Reset()
    assert (cluster.GetLink(), cluster.GetAssociateModel(), cluster.GetControlPointIndicesCount()) == (None, None, 0)
    assert cluster.GetLinkMode() == ekz.EkzCluster.ELinkMode.eAdditive
    with pytest.raises(TypeError):
        cluster.SetLinkMode(2)


def test_cluster_matrices_are_written_into_the_matrix_given(scene):
    cluster = ekz.EkzCluster.Create(scene, "cluster")
    moved = ekz.EkzAMatrix()
    moved.SetT(ekz.EkzVector4(1, 2, 3, 0))
    cluster.SetTransformLinkMatrix(moved)
    given = ekz.EkzAMatrix()
    assert cluster.GetTransformLinkMatrix(given) is given
    assert [given.GetT()[i] for i in range(3)] == [1, 2, 3]
    assert cluster.IsTransformParentSet() is False
    cluster.SetTransformParentMatrix(moved)
    assert cluster.IsTransformParentSet() is True
    cluster.Reset()
    assert cluster.IsTransformParentSet() is False
    with pytest.raises(TypeError):
        cluster.GetTransformMatrix(None)


def test_types_answer_for_the_object_or_for_the_class_called_through(mgr, scene):
    blend = ekz.EkzBlendShape.Create(scene, "blend")
    vertex_cache = ekz.EkzVertexCacheDeformer.Create(scene, "cache")
    assert type(vertex_cache) is ekz.EkzVertexCacheDeformer and vertex_cache.GetDeformerType() == D.eVertexCache
    assert ekz.EkzVertexCacheDeformer.Create(mgr, "loose").GetDeformerType() == D.eVertexCache
    assert (blend.GetDeformerType(), ekz.EkzBlendShape.GetDeformerType(blend)) == (D.eBlendShape, D.eBlendShape)
    assert ekz.EkzDeformer.GetDeformerType(blend) == D.eUnknown
    assert ekz.EkzDeformer.GetClassId(blend) == ekz.EkzDeformer.ClassId
    deformer = ekz.EkzDeformer.Create(mgr, "plain")
    assert deformer.GetDeformerType() == D.eUnknown and deformer.GetMultiLayer() is False
    deformer.SetMultiLayer(True)
    assert deformer.GetMultiLayer() is True
    channel = ekz.EkzBlendShapeChannel.Create(scene, "channel")
    # Through the base class with the channel as argument: the base class's own answer.
    assert ekz.EkzSubDeformer.GetSubDeformerType(channel) == SUB.eUnknown
    assert channel.GetSubDeformerType() == SUB.eBlendShapeChannel
    assert ekz.EkzSubDeformer.Create(mgr, "sub").GetSubDeformerType() == SUB.eUnknown
    assert ekz.EkzCluster.Create(None, "none") is None
    for cls in (ekz.EkzDeformer, ekz.EkzCluster, ekz.EkzBlendShape, ekz.EkzSkin, ekz.EkzGeometryWeightedMap):
        with pytest.raises(TypeError):
            cls()


def test_a_blend_shape_channel_of_two_targets_read_back_as_set(scene):
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    blend = ekz.EkzBlendShape.Create(scene, "blend")
    channel = ekz.EkzBlendShapeChannel.Create(scene, "channel")
    assert (channel.GetTargetShapeCount(), channel.GetTargetShapeFullWeights()) == (0, [])
    assert blend.SetGeometry(mesh) is True and blend.GetGeometry() is mesh
    assert blend.AddBlendShapeChannel(channel) is True and channel.GetBlendShapeDeformer() is blend
    first, second = ekz.EkzShape.Create(scene, "first"), ekz.EkzShape.Create(scene, "second")
    assert channel.AddTargetShape(first) is True and channel.AddTargetShape(second, 50.0) is True
    channel.DeformPercent.Set(25.0)
    assert channel.DeformPercent is channel.DeformPercent
    assert blend.GetBlendShapeChannelCount() == 1 and blend.GetBlendShapeChannel(0) is channel
    assert (blend.GetBlendShapeChannel(-1), blend.GetBlendShapeChannel(1)) == (None, None)
    assert channel.GetTargetShapeFullWeights() == [100.0, 50.0]
    assert (channel.GetTargetShape(1), channel.GetTargetShapeIndex(second)) == (second, 1)
    assert channel.GetTargetShape(5) is None and channel.DeformPercent.Get() == 25.0
    assert mesh.GetShapeCount() == 2 and mesh.GetDefaultShape(0, 0) == 25.0

    assert channel.RemoveTargetShape(first) is first and channel.GetTargetShapeFullWeights() == [50.0]
    assert channel.RemoveTargetShape(first) is None
    assert blend.RemoveBlendShapeChannel(channel) is channel and blend.RemoveBlendShapeChannel(channel) is None
    assert blend.SetGeometry(None) is True and blend.GetGeometry() is None
    channel.Reset()
    assert (channel.GetTargetShapeCount(), channel.GetTargetShapeFullWeights(), channel.DeformPercent.Get()) == (
        0, [], 0.0)
    assert blend == blend and (blend == first) is False and blend != first


def test_full_weights_never_outnumber_the_targets(scene):
    channel = ekz.EkzBlendShapeChannel.Create(scene, "channel")
    for name, weight in (("a", 30.0), ("b", 60.0)):
        channel.AddTargetShape(ekz.EkzShape.Create(scene, name), weight)
    channel.SetFullWeightsCount(5)
    assert channel.GetTargetShapeFullWeights() == [30.0, 60.0]
    # A target the count left without an entry is reached at 100 percent, as the library reads it.
    channel.SetFullWeightsCount(1)
    assert channel.GetTargetShapeFullWeights() == [30.0, 100.0]
    channel.SetFullWeightsCount(0)
    assert channel.GetTargetShapeFullWeights() == [100.0, 100.0]
    loose = ekz.EkzBlendShapeChannel.Create(scene, "loose")
    loose.AddTargetShape(None, 10.0)
    assert loose.GetTargetShapeFullWeights() == []


@pytest.mark.parametrize("read_between", [False, True])
def test_full_weights_do_not_depend_on_a_read_between_two_counts(scene, read_between):
    channel = ekz.EkzBlendShapeChannel.Create(scene, "channel")
    for name in ("a", "b"):
        channel.AddTargetShape(ekz.EkzShape.Create(scene, name), 40.0)
    channel.SetFullWeightsCount(0)
    if read_between:
        channel.GetTargetShapeFullWeights()
    channel.SetFullWeightsCount(3)
    assert channel.GetTargetShapeFullWeights() == [100.0, 100.0]


def test_deform_percent_takes_only_its_own_channels_property(scene):
    channel, other = ekz.EkzBlendShapeChannel.Create(scene, "a"), ekz.EkzBlendShapeChannel.Create(scene, "b")
    channel.DeformPercent = channel.DeformPercent
    with pytest.raises((TypeError, ValueError)):
        channel.DeformPercent = other.DeformPercent
    with pytest.raises(TypeError):
        channel.DeformPercent = 5.0


def test_a_weighted_map_keeps_a_copy_of_its_mapping(scene):
    source, destination = ekz.EkzMesh.Create(scene, "source"), ekz.EkzMesh.Create(scene, "destination")
    weighted = ekz.EkzGeometryWeightedMap.Create(scene, "map")
    assert weighted.GetValues() is None
    assert (weighted.GetSourceGeometry(), weighted.GetDestinationGeometry()) == (None, None)
    source.ConnectDstObject(weighted)
    weighted.ConnectDstObject(destination)
    assert weighted.GetSourceGeometry() is source and weighted.GetDestinationGeometry() is destination
    mapping = ekz.EkzWeightedMapping(2, 3)
    mapping.Add(0, 2, 0.5)
    mapping.Add(0, 1, 0.25)
    # An element outside its set is refused, adding nothing.
    with pytest.raises(IndexError):
        mapping.Add(5, 0, 1.0)
    assert (mapping.GetElementCount(SET.eSource), mapping.GetElementCount(SET.eDestination)) == (2, 3)
    assert mapping.GetRelationCount(SET.eSource, 0) == 2 and mapping.GetRelationSum(SET.eSource, 0, False) == 0.75
    weighted.SetValues(mapping)
    held = weighted.GetValues()
    assert held is not mapping and held.GetRelationCount(SET.eDestination, 2) == 1
    mapping.Add(1, 1, 1.0)
    assert held.GetRelationCount(SET.eSource, 1) == 0
    ekz.EkzWeightedMapping(held).Add(1, 0, 1.0)
    assert held.GetRelationCount(SET.eSource, 1) == 0
    weighted.SetValues(None)
    assert weighted.GetValues() is None


# The mapping handed out lives in the map: once the map lets go of it, its Python object
# reports deleted; the map's own mapping given back stays.
MAPPING = """
    import ekz
    manager = ekz.EkzManager.Create()
    weighted = ekz.EkzGeometryWeightedMap.Create(manager, "map")
    mapping = ekz.EkzWeightedMapping(1, 1)
    mapping.Add(0, 0, 1.0)
    results = []
    {case}
    for held in views:
        try:
            results.append(held.GetRelationCount(ekz.EkzWeightedMapping.ESet.eSource, 0))
        except RuntimeError:
            results.append("deleted")
    print(results)
"""


@pytest.mark.parametrize("case, expected", [
    ("weighted.SetValues(mapping); views = [weighted.GetValues()]; weighted.SetValues(weighted.GetValues())",
     "[1]"),
    ("weighted.SetValues(mapping); views = [weighted.GetValues()]; weighted.SetValues(mapping)", "['deleted']"),
    ("weighted.SetValues(mapping); views = [weighted.GetValues()]; weighted.SetValues(None)", "['deleted']"),
    ("weighted.SetValues(mapping); views = [weighted.GetValues()]; weighted.Destroy()", "['deleted']"),
    ("weighted.SetValues(mapping); views = [weighted.GetValues()]; manager.Destroy()", "['deleted']"),
    ("weighted.SetValues(mapping); views = [weighted.GetValues(), weighted.GetValues()]", "[1, 1]"),
])
def test_the_mapping_handed_out_reports_deleted_once_the_map_lets_go(case, expected):
    result = run_python(MAPPING.format(case=case))
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == expected
