"""The cache wrapper on a cache without an open file: forwarded failures, tuple out-values that
hold a fixed value when the library answers False, in-out strings, and the sample methods."""
import pytest

import ekz

Cache = ekz.EkzCache


@pytest.fixture
def cache(mgr):
    cache = Cache.Create(mgr, "cache")
    cache.SetCacheFileName("rel.xml", "abs.xml")
    cache.SetCacheFileFormat(Cache.EFileFormat.eTuvoCache)
    return cache


def test_names_and_format(cache):
    assert type(cache) is Cache and cache.GetClassId() == Cache.ClassId
    relative, absolute = ekz.EkzString(), ekz.EkzString()
    cache.GetCacheFileName(relative, absolute)
    assert (str(relative), str(absolute)) == ("rel.xml", "abs.xml")
    cache.GetCacheFileName("a", "b")
    assert cache.GetCacheFileFormat() is Cache.EFileFormat.eTuvoCache


def test_a_closed_cache_answers_with_failures(cache):
    status = ekz.EkzStatus()
    assert not cache.IsOpen(status) and cache.GetChannelCount() == -1
    t = ekz.EkzTime(0)
    # Out-values of a failure are fixed, never left unset.
    for result, value in [
        (cache.GetCacheType(), Cache.ETCFileCount.eTCOneFile),
        (cache.GetChannelDataType(0), Cache.ETCDataType.eUnknownData),
        (cache.GetChannelSamplingType(0), Cache.ETCSamplingType.eSamplingRegular),
        (cache.GetChannelSampleCount(0), 0), (cache.GetChannelPointCount(0, t), 0),
    ]:
        assert result == (False, value)
    ok, start, stop = cache.GetAnimationRange(0)
    assert not ok and isinstance(start, ekz.EkzTime) and isinstance(stop, ekz.EkzTime)
    assert cache.GetChannelIndex("points", status) == -1 and status.GetErrorString() != ""


def test_samples_need_a_channel_of_a_supported_type(cache):
    t = ekz.EkzTime(0)
    assert cache.Write(0, t, [], 0) is False
    assert cache.Write(0, t, [1.0] * 12, 4) is False
    with pytest.raises(RuntimeError):
        cache.Read(0, t, 0)
    with pytest.raises(TypeError):
        cache.Write(0, t, (1.0, 2.0, 3.0), 1)
    with pytest.raises(TypeError):
        cache.Write(0, None, [], 0)
    with pytest.raises(OverflowError):
        cache.Read(0, t, -1)


def _frame(number, rate=24.0):
    time = ekz.EkzTime()
    time.SetSecondDouble(number / rate)
    return time


def _described(mgr, folder, name):
    made = Cache.Create(mgr, name)
    path = str(folder / (name + ".xml"))
    made.SetCacheFileName(name + ".xml", path)
    made.SetCacheFileFormat(Cache.EFileFormat.eTuvoCache)
    return made


def test_a_described_cache_reads_back_what_was_written(mgr, tmp_path):
    frames = {0: [0.5, 1.0, -2.0, 3.25, 4.0, 5.0, 6.5, -7.0, 8.0, 9.0, 10.0, 11.125],
              1: [float(i) * 0.25 - 1.0 for i in range(12)]}
    points = _described(mgr, tmp_path, "points")
    assert points.OpenFileForWrite(Cache.ETCFileCount.eTCOneFile, 24.0, "shape", Cache.ETCBinaryFormat.eTCX)
    assert points.GetChannelDataType(0) == (True, Cache.ETCDataType.eDoubleVectorArray)
    for frame, values in frames.items():
        assert points.Write(0, _frame(frame), values, 4)
    # Too few items write nothing.
    with pytest.raises(ValueError):
        points.Write(0, _frame(2), [1.0] * 11, 4)
    assert points.CloseFile()
    ids = _described(mgr, tmp_path, "ids")
    assert ids.OpenFileForWrite(Cache.ETCFileCount.eTCOneFilePerFrame, 24.0, "ids", Cache.ETCBinaryFormat.eTCC,
                                Cache.ETCDataType.eInt32Array, "Ids")
    assert ids.Write(0, _frame(0), [1, -2, 2 ** 32 + 5], 3) and ids.CloseFile()

    again = _described(mgr, tmp_path, "points")
    status = ekz.EkzStatus()
    assert again.OpenFileForRead(status), status.GetErrorString()
    assert again.GetChannelCount() == 1 and again.GetChannelIndex("shape") == 0
    name = ekz.EkzString()
    assert again.GetChannelName(0, name) and str(name) == "shape"
    assert again.GetChannelInterpretation(0)[0] and str(again.GetChannelInterpretation(0)[1]) == "Points"
    assert again.GetChannelSampleCount(0) == (True, 2) and again.GetChannelPointCount(0, _frame(1)) == (True, 4)
    for frame, values in frames.items():
        assert again.Read(0, _frame(frame), 4) == values
    # A count the sample does not hold reads nothing.
    with pytest.raises(RuntimeError):
        again.Read(0, _frame(0), 5)
    assert again.Write(0, _frame(0), [0.0] * 12, 4) is False
    again.CloseFile()
    ids_again = _described(mgr, tmp_path, "ids")
    assert ids_again.OpenFileForRead()
    assert ids_again.GetCacheType() == (True, Cache.ETCFileCount.eTCOneFilePerFrame)
    assert ids_again.GetChannelDataType(0) == (True, Cache.ETCDataType.eInt32Array)
    assert ids_again.Read(0, _frame(0), 3) == [1, -2, 5]
    ids_again.CloseFile()


def test_a_described_cache_refuses_bad_rates_and_missing_files(mgr, tmp_path):
    status = ekz.EkzStatus()
    made = _described(mgr, tmp_path, "rate")
    # A rate above 6000 leaves less than one cache tick a frame.
    for rate, message in ((0.0, "Invalid sampling rate"), (7000.0, "Cache file could not be created")):
        assert not made.OpenFileForWrite(Cache.ETCFileCount.eTCOneFile, rate, "c", Cache.ETCBinaryFormat.eTCX,
                                         Cache.ETCDataType.eDoubleVectorArray, "Points", status)
        assert message in status.GetErrorString() and not made.IsOpen()
    missing = _described(mgr, tmp_path, "missing")
    assert not missing.OpenFileForRead(status) and "Cache file not found" in status.GetErrorString()
    # Garbage where the description should be opens nothing.
    (tmp_path / "junk.xml").write_bytes(b"<?xml version='1.0'?><cache><channel name=")
    junk = _described(mgr, tmp_path, "junk")
    assert not junk.OpenFileForRead() and junk.GetChannelCount() == -1
