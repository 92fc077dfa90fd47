"""The character link record: defaults, views of its members, copies, assignment rules."""
import ekz
import pytest

L = ekz.EkzCharacterLink


def vec(v):
    return (v[0], v[1], v[2], v[3])


def assert_defaults(link):
    assert link.mNode is None and str(link.mTemplateName) == ""
    assert vec(link.mOffsetS) == (1.0, 1.0, 1.0, 1.0)
    for name in ("mOffsetT", "mOffsetR", "mParentROffset", "mPreRotation", "mPostRotation"):
        assert vec(getattr(link, name)) == (0.0, 0.0, 0.0, 1.0), name
    assert link.mHasRotSpace is False and link.mRotOrder == 0 and link.mAxisLen == 1.0
    assert not link.mRLimits.GetMinActive()[0] and not link.mRLimits.GetMaxActive()[0]


def test_new_link_and_reset_give_defaults(mgr):
    link = L()
    assert_defaults(link)
    link.mNode = ekz.EkzNode.Create(mgr, "n")
    link.mOffsetT = ekz.EkzVector4(1, 2, 3, 1)
    link.mTemplateName = "Hips"
    link.mRotOrder, link.mAxisLen, link.mHasRotSpace = 4, 2.5, 7
    assert link.mHasRotSpace is True
    link.Reset()
    assert_defaults(link)


def test_member_views_and_copies(mgr):
    link = L()
    view = link.mOffsetT
    assert link.mOffsetT is view
    view.Set(5, 6, 7, 1)
    assert vec(link.mOffsetT) == (5.0, 6.0, 7.0, 1.0)
    given = ekz.EkzVector4(1, 1, 1, 1)
    link.mOffsetT = given
    given.Set(9, 9, 9, 1)
    assert vec(link.mOffsetT) == (1.0, 1.0, 1.0, 1.0)
    link.mRLimits.SetMinActive(True, False, True)
    assert link.mRLimits.GetMinActive()[0] and link.mRLimits.GetMinActive()[2]
    node = ekz.EkzNode.Create(mgr, "n")
    link.mNode = node
    link.mTemplateName = ekz.EkzString("Spine")
    copy = L(link)
    assert copy.mNode == node and str(copy.mTemplateName) == "Spine"
    assert vec(copy.mOffsetT) == (1.0, 1.0, 1.0, 1.0) and copy.mRLimits.GetMinActive()[0]
    copy.mOffsetT.Set(3, 3, 3, 1)
    assert vec(link.mOffsetT) == (1.0, 1.0, 1.0, 1.0)
    # The view keeps its record alive.
    held = L().mPreRotation
    assert vec(held) == (0.0, 0.0, 0.0, 1.0)


@pytest.mark.parametrize("name, value, error", [
    ("mNode", 3, TypeError), ("mNode", "n", TypeError),
    ("mTemplateName", None, TypeError), ("mTemplateName", 5, TypeError),
    ("mTemplateName", "a\0b", ValueError),
    ("mOffsetT", None, TypeError), ("mOffsetS", (1, 2, 3), TypeError),
    ("mRLimits", None, TypeError), ("mRLimits", ekz.EkzVector4(), TypeError),
    ("mHasRotSpace", None, TypeError), ("mHasRotSpace", "yes", TypeError),
    ("mRotOrder", None, TypeError), ("mRotOrder", 1.5, TypeError),
    ("mRotOrder", 2**31, OverflowError), ("mRotOrder", -2**31 - 1, OverflowError),
    ("mAxisLen", None, TypeError), ("mAxisLen", "1", TypeError),
])
def test_bad_assignment_raises_and_keeps_the_member(name, value, error):
    link = L()
    before = repr(getattr(link, name)) if name in ("mNode", "mRotOrder", "mAxisLen", "mHasRotSpace") else None
    with pytest.raises(error):
        setattr(link, name, value)
    if before is not None:
        assert repr(getattr(link, name)) == before
    with pytest.raises(AttributeError):
        delattr(link, name)


def test_node_field_reads_none_once_node_is_destroyed(mgr):
    node = ekz.EkzNode.Create(mgr, "n")
    link, other = L(), L()
    link.mNode = node
    other.mNode = node
    copy = L(link)
    other.mNode = None
    node.Destroy()
    assert link.mNode is None and copy.mNode is None and other.mNode is None
    assert L(link).mNode is None
    link.mRotOrder = -2**31
    assert link.mRotOrder == -2**31
