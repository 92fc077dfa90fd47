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
