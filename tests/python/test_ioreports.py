"""What import and export report besides the document: file header information, render
resolution, statistics and progress."""
import gc

import pytest

import ekz
from freshpython import run_fresh


def test_render_resolution_starts_reset_and_copies_every_field():
    res = ekz.EkzIODefaultRenderResolution()
    assert (res.mIsOK, str(res.mCameraName), str(res.mResolutionMode), res.mResolutionW, res.mResolutionH) == (
        False, "", "", 0.0, 0.0)
    res.mIsOK, res.mCameraName, res.mResolutionMode = True, "Producer Top", "Fixed"
    res.mResolutionW, res.mResolutionH = 640.0, 480.0
    copy = ekz.EkzIODefaultRenderResolution(res)
    res.Reset()
    assert (res.mIsOK, str(res.mCameraName), res.mResolutionW) == (False, "", 0.0)
    assert (copy.mIsOK, str(copy.mCameraName), str(copy.mResolutionMode), copy.mResolutionW, copy.mResolutionH) == (
        True, "Producer Top", "Fixed", 640.0, 480.0)
    with pytest.raises(TypeError):
        ekz.EkzIODefaultRenderResolution(None)


def test_header_fields_are_the_members_themselves():
    info = ekz.EkzIOFileHeaderInfo()
    assert (info.mFileVersion, info.mCreationTimeStampPresent, str(info.mCreator), info.mIOPlugin, info.mPLE) == (
        0, False, "", False, False)
    stamp = info.mCreationTimeStamp
    assert [stamp.mYear, stamp.mMonth, stamp.mDay, stamp.mHour, stamp.mMinute, stamp.mSecond,
            stamp.mMillisecond] == [0] * 7
    resolution = info.mDefaultRenderResolution
    assert resolution is info.mDefaultRenderResolution
    info.mCreator = "maker"
    info.mCreationTimeStampPresent = True
    stamp.mYear = 2026
    resolution.mIsOK = True
    resolution.mCameraName = "cam"
    assert info.mCreationTimeStamp.mYear == 2026 and info.mDefaultRenderResolution.mIsOK
    copy = ekz.EkzIOFileHeaderInfo(info)
    # Reset clears what was read before through the same members.
    info.Reset()
    assert not info.mCreationTimeStampPresent and str(info.mCreator) == ""
    assert not resolution.mIsOK and str(resolution.mCameraName) == "" and stamp.mYear == 0
    assert copy.mCreationTimeStamp.mYear == 2026 and str(copy.mDefaultRenderResolution.mCameraName) == "cam"


def test_writing_a_member_copies_the_value_in():
    info = ekz.EkzIOFileHeaderInfo()
    res = ekz.EkzIODefaultRenderResolution()
    res.mIsOK, res.mResolutionW = True, 320.0
    info.mDefaultRenderResolution = res
    res.mResolutionW = 1.0
    assert info.mDefaultRenderResolution.mResolutionW == 320.0
    stamp = ekz.EkzLocalTime()
    stamp.mDay = 5
    info.mCreationTimeStamp = stamp
    assert info.mCreationTimeStamp.mDay == 5
    with pytest.raises(TypeError):
        info.mCreationTimeStamp = None


def test_a_member_outlives_the_python_object_it_came_from():
    resolution = ekz.EkzIOFileHeaderInfo().mDefaultRenderResolution
    gc.collect()
    resolution.mResolutionW = 12.0
    assert resolution.mResolutionW == 12.0


def test_header_hooks_reach_python_and_the_base_answers_true():
    status = ekz.EkzStatus()
    io = ekz.EkzIO(ekz.EkzIO.BinaryType.BinaryNormal, status)
    assert ekz.EkzIOFileHeaderInfo().ReadExtendedHeaderInformation(io) is True
    assert ekz.EkzIOFileHeaderInfo().ReadExtendedHeaderInformation(None) is True

    class Header(ekz.EkzIOFileHeaderInfo):
        resets = 0

        def Reset(self):
            Header.resets += 1
            ekz.EkzIOFileHeaderInfo.Reset(self)

        def ReadExtendedHeaderInformation(self, io):
            return io is None

    header = Header()
    assert header.ReadExtendedHeaderInformation(None) is True
    header.mCreator = "x"
    header.Reset()
    assert Header.resets == 1 and str(header.mCreator) == ""


def test_the_field_file_object_keeps_its_status_alive():
    out = run_fresh("""
        import gc, ekz
        status = ekz.EkzStatus(ekz.EkzStatus.EStatusCode.eFailure)
        io = ekz.EkzIO(ekz.EkzIO.BinaryType.BinaryLarge, status)
        print(status.GetCode().name)
        del status
        gc.collect()
        made = ekz.EkzIO.Create(ekz.EkzIO.BinaryType.BinaryNormal, ekz.EkzStatus())
        gc.collect()
        print(type(made).__name__, ekz.EkzIOFileHeaderInfo().ReadExtendedHeaderInformation(made))
        del io
        gc.collect()
        print("done")
    """)
    assert out == ["eSuccess", "EkzIO", "True", "done"]


def test_statistics_start_empty_and_out_of_range_items_are_fixed_values():
    stats = ekz.EkzStatistics()
    assert stats.GetNbItems() == 0
    name = ekz.EkzString("kept")
    for index in (-1, 0, 1, 1 << 30):
        assert stats.GetItemPair(index, name) == (False, 0)
    assert name == ekz.EkzString("kept")
    copy = ekz.EkzStatistics(stats)
    stats.Reset()
    del stats
    gc.collect()
    assert copy.GetNbItems() == 0 and copy.GetItemPair(0, name) == (False, 0)


@pytest.mark.parametrize("total, steps, expected", [
    (100.0, [], 0.0),
    (100.0, [150.0], 100.0),
    (100.0, [10.0, -20.0], 0.0),
    (100.0, [25.0, 25.0], 50.0),
    (50.0, [10.0], 20.0),
    (0.0, [], 100.0),
    (-5.0, [3.0], 100.0),
])
def test_progress_stays_within_the_total(total, steps, expected):
    progress = ekz.EkzProgress()
    progress.SetTotal(total)
    for step in steps:
        progress.Update(step, "step")
    assert progress.GetProgress() == pytest.approx(expected)


def test_progress_status_cancel_complete_and_reset():
    progress = ekz.EkzProgress()
    progress.Update(30.0, "reading")
    status = ekz.EkzString()
    assert progress.GetProgress(status) == pytest.approx(30.0)
    assert status == ekz.EkzString("reading")
    progress.Update(5.0)
    progress.GetProgress(status)
    assert status == ekz.EkzString("")
    progress.Cancel()
    progress.Update(50.0, "ignored")
    assert progress.GetProgress(status) == pytest.approx(35.0) and status == ekz.EkzString("")
    progress.Complete("done")
    assert progress.GetProgress(status) == pytest.approx(100.0) and status == ekz.EkzString("done")
    progress.Reset()
    progress.Update(10.0)
    assert progress.GetProgress() == pytest.approx(10.0)


def test_a_progress_copy_is_independent_and_each_lock_is_freed_once():
    out = run_fresh("""
        import gc, ekz
        first = ekz.EkzProgress()
        first.SetTotal(200.0)
        first.SetThreshold(250.0)
        first.Update(50.0, "quarter")
        second = ekz.EkzProgress(first)
        first.Update(100.0)
        status = ekz.EkzString()
        print(second.GetProgress(status), status)
        del first
        gc.collect()
        second.Update(50.0)
        print(second.GetProgress())
        copies = [ekz.EkzProgress(second) for _ in range(100)]
        del copies, second
        gc.collect()
        print("freed")
    """)
    assert out == ["25.0", "quarter", "50.0", "freed"]
