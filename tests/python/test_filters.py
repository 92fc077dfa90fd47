"""Connection types, criteria, connection-point and object filters."""
import pytest

import ekz
from freshpython import run_python

C = ekz.EkzConnection
Crit = ekz.EkzCriteria


def test_connection_types():
    assert [(m.name, m.value) for m in C.EType] == [
        ("eNone", 0), ("eSystem", 1), ("eUser", 2), ("eSystemOrUser", 3), ("eReference", 4), ("eContains", 8),
        ("eData", 16), ("eLinkType", 28), ("eDefault", 6), ("eUnidirectional", 128)]
    assert C.__doc__ == "EkzConnection()\nEkzConnection(EkzConnection)"
    C(C())
    with pytest.raises(TypeError):
        C.EType.eUser | C.EType.eData
    assert C.EType(18).value == 18


def test_none_and_default_make_the_same_connection(mgr):
    owner = ekz.EkzObject.Create(mgr, "owner")
    a, b = ekz.EkzObject.Create(mgr, "a"), ekz.EkzObject.Create(mgr, "b")
    assert owner.RootProperty.ConnectSrcObject(a, C.EType.eNone)
    assert owner.RootProperty.ConnectSrcObject(b, C.EType.eDefault)
    assert owner.GetSrcObjectCount() == 2
    assert owner.DisconnectSrcObject(a) and owner.DisconnectSrcObject(b)


def test_criteria_select_by_class(mgr):
    holder = ekz.EkzObject.Create(mgr, "holder")
    ekz.EkzNodeAttribute.Create(holder, "attribute")
    ekz.EkzCamera.Create(holder, "camera")
    ekz.EkzLight.Create(holder, "light")
    ekz.EkzObject.Create(holder, "plain")
    prop = ekz.EkzProperty.Create(holder, ekz.EkzDoubleDT, "P")
    other = ekz.EkzProperty.Create(ekz.EkzObject.Create(mgr, "x"), ekz.EkzDoubleDT, "Q")
    holder.RootProperty.ConnectSrcProperty(other)
    attr = ekz.EkzNodeAttribute.ClassId
    loose = Crit.ObjectType(attr)
    strict = Crit.ObjectTypeStrict(attr)
    assert holder.GetSrcObjectCount() == 4
    assert holder.GetSrcObjectCount(loose) == 3 and holder.RootProperty.GetSrcObjectCount(loose) == 3
    assert holder.GetSrcObjectCount(strict) == 1 and holder.GetSrcObject(strict).GetName() == "attribute"
    assert holder.GetSrcObjectCount(Crit.ObjectType(ekz.EkzCamera.ClassId)) == 1
    assert holder.RootProperty.GetSrcObject(loose, 2).GetName() == "light"
    assert holder.RootProperty.GetSrcObject(loose, 3) is None
    assert holder.RootProperty.FindSrcObject(loose, "camera") is holder.FindSrcObject("camera")
    assert holder.RootProperty.FindSrcObject(strict, "camera") is None
    assert holder.GetSrcObjectCount(Crit.IsProperty()) == 0
    # An empty criteria refuses everything.
    assert holder.GetSrcObjectCount(Crit()) == 0 and holder.RootProperty.GetSrcObject(Crit()) is None
    assert holder.RootProperty.DisconnectAllSrcObject(strict)
    assert holder.GetSrcObjectCount() == 3 and holder.GetSrcObjectCount(strict) == 0
    assert holder.GetSrcPropertyCount() == 1 and prop.IsValid()
    assert Crit.__doc__ == "EkzCriteria()\nEkzCriteria(EkzCriteria)"
    Crit(loose)


def test_connection_point_filters_answer_the_library_defaults():
    f = ekz.EkzConnectionPointFilter()
    assert f.GetUniqueId() == 0 and f.IsEqual(f) is False and f.IsEqual(None) is False
    assert f.Ref() is f and f.Unref() is None
    ekz.EkzConnectionPointFilter(f)

    class Counted(ekz.EkzConnectionPointFilter):
        def GetUniqueId(self):
            return 7

        def IsEqual(self, other):
            return other is self

    c = Counted()
    assert c.GetUniqueId() == 7 and c.IsEqual(c) and not c.IsEqual(f)


@pytest.mark.parametrize("name, matches", [("Cube", True), ("cube", False), ("ns:Cube", False), ("Cube ", False),
                                           ("", False)])
def test_the_name_filter_compares_the_whole_name(mgr, name, matches):
    f = ekz.EkzNameFilter("Cube")
    obj = ekz.EkzObject.Create(mgr, name)
    assert f.Match(obj) is matches and f.NotMatch(obj) is not matches
    assert ekz.EkzNameFilter(f).Match(obj) is matches


def test_name_filter_edges():
    f = ekz.EkzNameFilter("Cube")
    assert f.Match(None) is False and f.NotMatch(None) is True
    assert ekz.EkzNameFilter.__bases__ == (ekz.EkzObjectFilter,)
    assert ekz.EkzNameFilter.__doc__ == "EkzNameFilter(str)\nEkzNameFilter(EkzNameFilter)"
    with pytest.raises(TypeError):
        ekz.EkzObjectFilter()


def test_python_filters(mgr):
    obj = ekz.EkzObject.Create(mgr, "o")

    class Everything(ekz.EkzNameFilter):
        def Match(self, candidate):
            return True

    everything = Everything("x")
    assert everything.Match(obj) and everything.NotMatch(obj) is False and everything.NotMatch(None) is False

    class Named(ekz.EkzObjectFilter):
        def Match(self, candidate):
            return candidate is not None and candidate.GetName().startswith("o")

    named = Named()
    assert named.Match(obj) and not named.NotMatch(obj) and named.NotMatch(None)


def test_a_filter_without_match_answers_false_and_says_so_once():
    result = run_python("""
        import sys, ekz
        class Bare(ekz.EkzObjectFilter):
            pass
        b = Bare()
        print(b.Match(None), b.Match(None), b.NotMatch(None))
        sys.stdout.flush()
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["False", "False", "True"]
    assert result.stderr.count("EkzObjectFilter.Match() is abstract and must be overridden") == 1


def test_match_through_the_class_is_the_abstract_error():
    class Everything(ekz.EkzObjectFilter):
        def Match(self, candidate):
            return True

    f = Everything()
    with pytest.raises(TypeError, match=r"EkzObjectFilter.Match\(\) is abstract and cannot be called as an unbound"):
        ekz.EkzObjectFilter.Match(f, None)
    # The base's NotMatch negates the override.
    assert ekz.EkzObjectFilter.NotMatch(f, None) is False
    assert ekz.EkzNameFilter.Match(ekz.EkzNameFilter(""), None) is False
