"""Skins with their clusters and blend weights, shapes on channels, sub-deformer types and the
vertex-cache deformer's cache and properties."""
import pytest

import ekz


@pytest.fixture
def scene(mgr):
    return ekz.EkzScene.Create(mgr, "scene")


def test_a_new_skin(scene):
    skin = ekz.EkzSkin.Create(scene, "skin")
    assert (skin.GetControlPointIndices(), skin.GetControlPointBlendWeights()) == ([], [])
    assert skin.GetSkinningType() is ekz.EkzSkin.EType.eRigid and skin.GetDeformAccuracy() == 50.0
    assert skin.GetGeometry() is None and skin.GetClusterCount() == 0 and skin.GetCluster(0) is None
    assert skin.GetDeformerType() is ekz.EkzDeformer.EDeformerType.eSkin
    skin.SetSkinningType(ekz.EkzSkin.EType.eBlend)
    skin.SetDeformAccuracy(12.5)
    assert (skin.GetSkinningType(), skin.GetDeformAccuracy()) == (ekz.EkzSkin.EType.eBlend, 12.5)
    with pytest.raises(TypeError):
        skin.SetSkinningType(3)


def test_skin_indices_and_weights_are_parallel_copies(scene):
    skin = ekz.EkzSkin.Create(scene, "skin")
    skin.AddControlPointIndex(3)
    skin.AddControlPointIndex(5, 0.25)
    skin.AddControlPointIndex(-1, 0.5)
    assert (skin.GetControlPointIndices(), skin.GetControlPointBlendWeights()) == ([3, 5], [0.0, 0.25])
    skin.GetControlPointIndices().append(9)
    assert skin.GetControlPointIndicesCount() == 2
    fresh = ekz.EkzSkin.Create(scene, "fresh")
    fresh.SetControlPointIWCount(2)
    assert (fresh.GetControlPointIndices(), fresh.GetControlPointBlendWeights()) == ([0, 0], [0.0, 0.0])
    fresh.SetControlPointIWCount(-5)
    assert fresh.GetControlPointIndicesCount() in (0, 2)


def test_clusters_join_and_leave_a_skin(scene):
    skin = ekz.EkzSkin.Create(scene, "skin")
    clusters = [ekz.EkzCluster.Create(scene, "c%d" % i) for i in range(2)]
    assert skin.AddCluster(None) is False
    assert all(skin.AddCluster(c) for c in clusters) and skin.GetClusterCount() == 2
    assert skin.GetCluster(1) is clusters[1] and skin.GetCluster(2) is None and skin.GetCluster(-1) is None
    stranger = ekz.EkzCluster.Create(scene, "stranger")
    assert skin.RemoveCluster(stranger) is None and skin.RemoveCluster(None) is None
    assert skin.RemoveCluster(clusters[0]) is clusters[0] and skin.GetClusterCount() == 1


def test_a_skin_attaches_to_one_geometry(scene):
    skin = ekz.EkzSkin.Create(scene, "skin")
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    assert skin.SetGeometry(mesh) and skin.GetGeometry() is mesh
    assert skin.SetGeometry(None) and skin.GetGeometry() is None


def test_wrappers_of_one_skin_compare_equal(scene):
    skin = ekz.EkzSkin.Create(scene, "skin")
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    mesh.AddDeformer(skin)
    again = mesh.GetDeformer(0)
    assert again == skin and not again != skin
    assert (skin == ekz.EkzMesh.Create(scene, "m")) is False


def test_a_shape_on_a_channel_finds_its_base_geometry(scene):
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    shape = ekz.EkzShape.Create(scene, "shape")
    assert shape.GetBlendShapeChannel() is None and shape.GetBaseGeometry() is None
    blend = ekz.EkzBlendShape.Create(scene, "blend")
    channel = ekz.EkzBlendShapeChannel.Create(scene, "channel")
    assert blend.SetGeometry(mesh) and blend.AddBlendShapeChannel(channel)
    assert channel.AddTargetShape(shape)
    assert shape.GetBlendShapeChannel() is channel and shape.GetBaseGeometry() is mesh
    assert shape.SetBlendShapeChannel(None) and shape.GetBlendShapeChannel() is None
    # Absolute mode answers only for a shape that is not of the legacy style.
    shape.SetLegacyStyle(False)
    shape.SetAbsoluteMode(True)
    assert not shape.IsLegacyStyle() and shape.IsAbsoluteMode()
    shape.SetLegacyStyle(True)
    assert shape.IsLegacyStyle() and not shape.IsAbsoluteMode()
    shape.Reset()
    assert shape.GetControlPointsCount() == 0


def test_sub_deformer_types_answer_for_the_class_called_through(scene):
    cluster = ekz.EkzCluster.Create(scene, "c")
    sub = ekz.EkzSubDeformer.EType
    assert cluster.GetSubDeformerType() is sub.eCluster
    assert ekz.EkzSubDeformer.GetSubDeformerType(cluster) is sub.eUnknown
    assert ekz.EkzSubDeformer.Create(scene, "s").GetSubDeformerType() is sub.eUnknown
    vcd = ekz.EkzVertexCacheDeformer.Create(scene, "v")
    assert ekz.EkzVertexCacheDeformer.GetClassId(vcd).GetName() == ekz.EkzVertexCacheDeformer.ClassId.GetName()
    assert ekz.EkzSkin.GetDeformerType(ekz.EkzSkin.Create(scene, "k")) is ekz.EkzDeformer.EDeformerType.eSkin


def test_the_vertex_cache_deformer_plays_one_cache(scene):
    vcd = ekz.EkzVertexCacheDeformer.Create(scene, "vcd")
    assert vcd.GetDeformerType() is ekz.EkzDeformer.EDeformerType.eVertexCache and vcd.GetCache() is None
    first, second = ekz.EkzCache.Create(scene, "a"), ekz.EkzCache.Create(scene, "b")
    vcd.SetCache(first)
    assert vcd.GetCache() is first
    vcd.SetCache(None)
    assert vcd.GetCache() is first
    vcd.SetCache(second)
    assert vcd.GetCache() is second


def test_vertex_cache_deformer_properties_are_its_own(scene):
    vcd = ekz.EkzVertexCacheDeformer.Create(scene, "vcd")
    kinds = ekz.EkzVertexCacheDeformer.ECacheChannelType
    assert vcd.Type.Get() is kinds.ePositions and vcd.Active.Get() is True
    assert str(vcd.CacheSet.Get()) == "EkzCacheExport"
    assert vcd.Channel.GetName() == "ChannelName" and vcd.Type.GetName() == "ChannelType"
    assert vcd.Type is vcd.Type
    vcd.Channel.Set(ekz.EkzString("points"))
    assert str(ekz.EkzPropertyString(vcd.FindProperty("ChannelName")).Get()) == "points"
    with pytest.raises(TypeError):
        vcd.Active = None
    with pytest.raises(TypeError):
        vcd.Channel = vcd.Active
