"""The weighted mapping and its relation records: counts, sums, normalising both sides, stored
relations as views that report deleted once their lists may move, and indices out of range."""
import pytest

import ekz

M = ekz.EkzWeightedMapping
S, D = M.ESet.eSource, M.ESet.eDestination


def two_relations():
    m = M(3, 2)
    m.Add(0, 1, 0.5)
    m.Add(2, 1, 1.5)
    return m


def test_counts_sums_and_indices():
    m = M(3, 2)
    assert m.GetElementCount(S) == 3 and m.GetElementCount(D) == 2
    assert all(m.GetRelationCount(S, e) == 0 and m.GetRelationSum(S, e, False) == 0.0 for e in range(3))
    m = two_relations()
    assert m.GetRelationCount(D, 1) == 2 and m.GetRelationSum(D, 1, False) == 2.0
    assert m.GetRelationIndex(D, 1, 2) == 1 and m.GetRelationIndex(D, 1, 1) == -1
    one = M(1, 1)
    one.Add(0, 0, -2.0)
    assert one.GetRelationSum(S, 0, False) == -2.0 and one.GetRelationSum(S, 0, True) == 2.0
    m.Reset(1, 1)
    assert m.GetElementCount(S) == m.GetElementCount(D) == 1 and m.GetRelationCount(S, 0) == 0


def test_normalize_writes_both_sides():
    m = two_relations()
    m.Normalize(D, False)
    assert [m.GetRelation(D, 1, i).mWeight for i in range(2)] == [0.25, 0.75]
    assert m.GetRelation(S, 0, 0).mWeight == 0.25 and m.GetRelation(S, 2, 0).mWeight == 0.75


def test_normalize_skips_a_twin_an_edited_index_no_longer_finds():
    m = two_relations()
    m.GetRelation(S, 0, 0).mIndex = 0
    m.Normalize(S, False)
    assert m.GetRelation(S, 0, 0).mWeight == 1.0 and m.GetRelation(D, 1, 0).mWeight == 0.5
    assert m.GetRelationCount(D, 1) == 2 and m.GetRelationCount(D, 0) == 0


def test_relation_is_the_stored_one_not_its_twin():
    m = two_relations()
    m.GetRelation(S, 0, 0).mWeight = 4.0
    assert m.GetRelationSum(S, 0, False) == 4.0 and m.GetRelation(D, 1, 0).mWeight == 0.5


@pytest.mark.parametrize("change", [
    lambda m: m.Reset(3, 2), lambda m: m.Add(1, 0, 1.0),
], ids=["reset", "add"])
def test_relation_reports_deleted_once_lists_may_move(change):
    m = two_relations()
    relation = m.GetRelation(S, 0, 0)
    change(m)
    assert ekz.isdeleted(relation)
    with pytest.raises(RuntimeError):
        relation.mWeight = 1.0


def test_relation_reports_deleted_with_its_mapping():
    m = two_relations()
    relation = m.GetRelation(D, 1, 1)
    del m
    assert ekz.isdeleted(relation)
    with pytest.raises(RuntimeError):
        relation.mWeight


def test_copy_is_independent():
    m = two_relations()
    copy = M(m)
    m.Add(1, 0, 3.0)
    assert copy.GetRelationCount(S, 1) == 0
    m.Reset(1, 1)
    del m
    assert copy.GetRelationCount(D, 1) == 2 and copy.GetRelation(D, 1, 1).mWeight == 1.5


@pytest.mark.parametrize("call", [
    lambda m: m.Add(3, 0, 1.0), lambda m: m.Add(0, -1, 1.0), lambda m: m.Add(-2**31, 2**31 - 1, 1.0),
    lambda m: m.GetRelation(S, 0, 1), lambda m: m.GetRelation(S, 0, -1), lambda m: m.GetRelation(D, 2, 0),
    lambda m: m.GetRelationCount(S, 3), lambda m: m.GetRelationIndex(D, -1, 0),
    lambda m: m.GetRelationSum(S, 2**31 - 1, True),
])
def test_out_of_range_raises_index_error(call):
    m = two_relations()
    with pytest.raises(IndexError):
        call(m)
    assert m.GetRelationCount(D, 1) == 2


def test_elements_and_wrong_arguments():
    e = M.Element()
    assert (e.mIndex, e.mWeight) == (0, 0.0)
    e.mIndex, e.mWeight = 3, 2
    copy = M.Element(e)
    e.mWeight = 9.0
    assert (copy.mIndex, copy.mWeight) == (3, 2.0)
    with pytest.raises(TypeError):
        e.mWeight = "x"
    with pytest.raises(OverflowError):
        e.mIndex = 2**31
    assert (e.mIndex, e.mWeight) == (3, 9.0)
    m = two_relations()
    for bad in (0, None, 1.0, ekz.EkzNurbs.EType.eOpen):
        with pytest.raises(TypeError):
            m.GetElementCount(bad)
    with pytest.raises(TypeError):
        m.Normalize(None, False)


def test_a_map_held_mapping_reports_relations_deleted_with_the_map(mgr):
    m = ekz.EkzGeometryWeightedMap.Create(mgr, "w")
    m.SetValues(two_relations())
    relation = m.GetValues().GetRelation(S, 0, 0)
    assert relation.mWeight == 0.5
    m.Destroy()
    assert ekz.isdeleted(relation)


# Each element gets its own list when the tables are made: counts no machine can hold are refused
# before anything is allocated, or the process is killed while filling them.
@pytest.mark.parametrize("counts, error", [
    ((2**31 - 1, 0), MemoryError), ((0, 2**31 - 1), MemoryError), ((2**31 - 1, 2**31 - 1), MemoryError),
    ((-1, 2), ValueError), ((2, -2**31), ValueError),
])
def test_counts_that_cannot_be_held_are_refused(counts, error):
    with pytest.raises(error):
        M(*counts)
    m = two_relations()
    relation = m.GetRelation(D, 1, 1)
    with pytest.raises(error):
        m.Reset(*counts)
    # The refused reset left the tables and the relations handed out as they were.
    assert m.GetElementCount(S) == 3 and m.GetElementCount(D) == 2
    assert not ekz.isdeleted(relation) and relation.mWeight == 1.5
