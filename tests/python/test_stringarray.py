"""Arrays of library strings: references out, strings shared by count between arrays."""
import pytest

import ekz


def texts(a):
    return [None if s is None else str(s) for s in (a[i] for i in range(a.GetCount()))]


def filled(*values):
    a = ekz.EkzStringArray()
    for v in values:
        a.Add(v)
    return a


def test_reads_are_references_and_compare_by_identity():
    a = filled("one", ekz.EkzString("two"), None)
    assert texts(a) == ["one", "two", None]
    first = a.GetAt(0)
    assert first is a[0] and first is a.GetFirst() and a.GetLast() is None
    first.Swap(ekz.EkzString("uno"))
    assert str(a[0]) == "uno"
    assert a.Find(first) == 0 and a.Find("uno") == -1 and a.Find(None) == 2
    assert not a.RemoveIt("uno") and a.AddUnique("uno") == 3 and a.AddUnique(first) == 0
    mine = ekz.EkzString("mine")
    a.Add(mine)
    assert a.Find(mine) == -1 and str(a.GetLast()) == "mine"
    with pytest.raises(TypeError):
        a.Add(1)
    with pytest.raises(TypeError):
        a.AddArray(None)
    with pytest.raises(TypeError):
        a["0"]


def test_bounds_and_slots_past_the_count():
    a = ekz.EkzStringArray()
    for read in (a.GetFirst, a.GetLast, a.RemoveLast, lambda: a.GetAt(0), lambda: a.RemoveAt(0), lambda: a[0]):
        with pytest.raises(IndexError, match="sequence index out of range"):
            read()
    a.SetLast("x")
    a.SetAt(0, "x")
    assert a.GetCount() == 0 and a.InsertAt(-1, "x") == -1
    a = filled("a", "b", "c")
    with pytest.raises(IndexError, match="sequence index out of range"):
        a[3]
    a.SetAt(3, "c")
    a.RemoveLast()
    a.RemoveLast()
    a.SetAt(3, "d")
    assert texts(a) == ["a", "b", None, "d"]
    assert a.InsertAt(1, "i") == 1 and texts(a) == ["a", "i", "b", None, "d"]
    a.SetLast("e")
    assert texts(a) == ["a", "i", "b", None, "e"]


def test_copies_share_strings_and_removal_frees_only_the_last_hold():
    a = filled("one", "two")
    b = ekz.EkzStringArray(a)
    shared = a[0]
    assert b[0] is shared and b.Find(shared) == 0
    removed = a.RemoveAt(0)
    assert removed is shared and str(shared) == "one" and b[0] is shared
    last = b.RemoveAt(0)
    # No array holds it any longer: the reference goes, a copy of the text comes back.
    assert ekz.isdeleted(shared) and str(last) == "one"
    c = ekz.EkzStringArray()
    c.AddArray(b)
    c.AddArray(c)
    assert texts(c) == ["two", "two"] and c[0] is c[1] is b[0]
    c.AddArrayNoDuplicate(b)
    assert c.GetCount() == 2
    c.RemoveArray(c)
    assert c.GetCount() == 0 and str(b[0]) == "two"
    c.SetAt(0, "x")
    c.Add(b[0])
    assert c.GetLast() is b[0]
    c.SetLast("y")
    assert str(b[0]) == "two"
    b.RemoveLast()
    assert b.GetCount() == 0
    del c
    with pytest.raises(IndexError):
        b[0]


@pytest.fixture
def stacks_document(mgr):
    d = ekz.EkzDocument.Create(mgr, "Doc")
    assert d.CreateAnimStack("one") and d.CreateAnimStack("two")
    return d


def test_filling_with_stack_names_leaves_strings_other_arrays_hold(stacks_document):
    d = stacks_document
    names = filled("old")
    copy = ekz.EkzStringArray(names)
    old = names[0]
    d.FillAnimStackNameArray(names)
    assert texts(names) == ["one", "two"] and texts(copy) == ["old"] and copy[0] is old
    kept = ekz.EkzStringArray(names)
    first = names[0]
    d.FillAnimStackNameArray(names)
    assert texts(names) == ["one", "two"] and kept[0] is first and str(first) == "one"
    alone = ekz.EkzStringArray()
    alone.Add("x")
    gone = alone[0]
    d.FillAnimStackNameArray(alone)
    assert ekz.isdeleted(gone) and texts(alone) == ["one", "two"]
