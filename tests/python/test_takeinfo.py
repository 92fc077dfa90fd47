"""Take infos: values that scripts build, and views of the takes importers keep."""

import gc

import pytest

import ekz
from test_importexport import _build_scene, _export


def seconds(value):
    time = ekz.EkzTime()
    time.SetSecondDouble(value)
    return time


def test_a_new_take_info_holds_the_initial_values():
    take = ekz.EkzTakeInfo()
    assert (str(take.mName), str(take.mImportName), str(take.mDescription)) == ("", "", "")
    assert take.mSelect is True and take.mCurrentLayer == -1
    assert take.mImportOffsetType is ekz.EkzTakeInfo.EImportOffsetType.eRelative
    assert take.mImportOffset.Get() == 0
    assert take.mLocalTimeSpan.GetStart().Get() == 0 and take.mReferenceTimeSpan.GetStop().Get() == 0


def test_member_views_designate_the_members_themselves():
    take = ekz.EkzTakeInfo()
    span = take.mLocalTimeSpan
    assert take.mLocalTimeSpan is span
    span.SetStart(seconds(2.0))
    assert ekz.EkzTakeInfo(take).mLocalTimeSpan.GetStart() == seconds(2.0)
    name = take.mName
    take.mName = "Take 001"
    assert str(name) == "Take 001"


def test_plain_members_check_what_they_are_given():
    take = ekz.EkzTakeInfo()
    with pytest.raises(TypeError):
        take.mImportOffsetType = 1
    take.mImportOffsetType = ekz.EkzTakeInfo.EImportOffsetType.eAbsolute
    assert take.mImportOffsetType is ekz.EkzTakeInfo.EImportOffsetType.eAbsolute
    with pytest.raises(TypeError):
        take.mSelect = "yes"
    take.mSelect = 0
    take.mCurrentLayer = 3
    assert take.mSelect is False and take.mCurrentLayer == 3
    with pytest.raises(TypeError):
        take.mLocalTimeSpan = None


def test_a_copy_is_independent_of_its_source():
    source = ekz.EkzTakeInfo()
    source.mDescription = "first"
    copy = ekz.EkzTakeInfo(source)
    copy.mDescription = "second"
    assert str(source.mDescription) == "first" and str(copy.mDescription) == "second"
    copy.CopyLayers(source)
    assert copy.mCurrentLayer == source.mCurrentLayer
    with pytest.raises(TypeError):
        copy.CopyLayers(None)


def test_a_member_view_keeps_its_take_info_alive():
    take = ekz.EkzTakeInfo()
    take.mName = "kept"
    name = take.mName
    del take
    gc.collect()
    assert str(name) == "kept"


def test_views_of_an_importers_take_report_deleted_with_the_take(mgr, tmp_path):
    path = tmp_path / "scene.ekz"
    _export(mgr, _build_scene(mgr), path)
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path))
    take = importer.GetTakeInfo(0)
    views = [take.mName, take.mImportName, take.mDescription, take.mLocalTimeSpan,
             take.mReferenceTimeSpan, take.mImportOffset]
    assert str(views[0]) == "Take 001"
    importer.Destroy()
    for view in views:
        assert ekz.isdeleted(view)
    with pytest.raises(RuntimeError):
        str(views[0])
