"""Write then Read of a 100,000-point sample of an XML-described cache, 100 times, against
packing and unpacking the same doubles with array('d') through a file, and prints both times and
their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_cache.py
"""
import os
import sys
import tempfile
from array import array

import ekz
from python_timing import best

POINTS = 100_000
SAMPLES = 100
ROUNDS = 3


def frame(number):
    time = ekz.EkzTime()
    time.SetSecondDouble(number / 24.0)
    return time


def through_cache(setup):
    manager, folder, values = setup
    path = os.path.join(folder, "points.xml")
    writer = ekz.EkzCache.Create(manager, "writer")
    writer.SetCacheFileName("points.xml", path)
    writer.SetCacheFileFormat(ekz.EkzCache.EFileFormat.eTuvoCache)
    assert writer.OpenFileForWrite(ekz.EkzCache.ETCFileCount.eTCOneFile, 24.0, "points", ekz.EkzCache.ETCBinaryFormat.eTCX)
    for i in range(SAMPLES):
        assert writer.Write(0, frame(i), values, POINTS)
    writer.CloseFile()
    reader = ekz.EkzCache.Create(manager, "reader")
    reader.SetCacheFileName("points.xml", path)
    reader.SetCacheFileFormat(ekz.EkzCache.EFileFormat.eTuvoCache)
    assert reader.OpenFileForRead()
    total = 0.0
    for i in range(SAMPLES):
        total += reader.Read(0, frame(i), POINTS)[-1]
    reader.CloseFile()
    writer.Destroy()
    reader.Destroy()
    return total


def through_array(setup):
    _, folder, values = setup
    path = os.path.join(folder, "points.bin")
    with open(path, "wb") as out:
        for _ in range(SAMPLES):
            array("d", values).tofile(out)
    total = 0.0
    with open(path, "rb") as source:
        for _ in range(SAMPLES):
            read = array("d")
            read.fromfile(source, 3 * POINTS)
            total += read.tolist()[-1]
    return total


def main():
    manager = ekz.EkzManager.Create()
    values = [float(i % 1000) * 0.5 for i in range(3 * POINTS)]
    with tempfile.TemporaryDirectory() as folder:
        cache_time, cache_total = best(through_cache, (manager, folder, values), ROUNDS)
        array_time, array_total = best(through_array, (manager, folder, values), ROUNDS)
    assert cache_total == array_total
    print("EkzCache Write+Read %.4f s, array('d') through a file %.4f s, ratio %.3f" %
          (cache_time, array_time, cache_time / array_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
