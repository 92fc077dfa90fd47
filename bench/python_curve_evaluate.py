"""Evaluates a 1,000-key linear curve at 1,000,000 times, and adds 100,000 keys with KeyAdd and
KeySetValue, against hand-written Python (bisect over the key times with linear interpolation;
two list appends), and prints the times and their ratios; the evaluations also once over times
made beforehand, to tell the cost of the calls from that of making the time objects.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_curve_evaluate.py
Pass an evaluation count as argument to run another size.
"""
import bisect
import sys

import ekz
from python_timing import best

KEYS = 1_000
EVALUATIONS = 1_000_000
ADDS = 100_000
ROUNDS = 3
STEP = 141120000 // 30


def linear_curve(manager, count):
    curve = ekz.EkzAnimCurve.Create(manager, "bench")
    linear = ekz.EkzAnimCurveDef.EInterpolationType.eInterpolationLinear
    for i in range(count):
        key = ekz.EkzAnimCurveKey(ekz.EkzTime(i * STEP), float(i % 17))
        key.SetInterpolation(linear)
        curve.KeyAdd(ekz.EkzTime(i * STEP), key)
    return curve


def curve_evaluate(curve, count):
    last = (KEYS - 1) * STEP
    return curve_evaluate_only(curve, [ekz.EkzTime(i * last // count) for i in range(count)])


def python_evaluate(points, count):
    last = (KEYS - 1) * STEP
    return python_evaluate_only(points, [i * last // count for i in range(count)])


def curve_evaluate_only(curve, times):
    """The calls alone, over times made beforehand."""
    evaluate = curve.Evaluate
    total = 0.0
    for t in times:
        total += evaluate(t)[0]
    return total


def python_evaluate_only(points, queries):
    times, values = points
    total = 0.0
    end = len(times) - 1
    for t in queries:
        i = bisect.bisect_right(times, t) - 1
        if i >= end:
            total += values[end]
            continue
        t0 = times[i]
        total += values[i] + (values[i + 1] - values[i]) * (t - t0) / (times[i + 1] - t0)
    return total


def curve_adds(manager, count):
    curve = ekz.EkzAnimCurve.Create(manager, "adds")
    add = curve.KeyAdd
    set_value = curve.KeySetValue
    curve.KeyModifyBegin()
    for i in range(count):
        index = add(ekz.EkzTime(i * STEP))[0]
        set_value(index, float(i))
    curve.KeyModifyEnd()
    count = curve.KeyGetCount()
    curve.Destroy()
    return count


def python_adds(count):
    times = []
    values = []
    for i in range(count):
        times.append(i * STEP)
        values.append(float(i))
    return len(times)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else EVALUATIONS
    manager = ekz.EkzManager.Create()
    curve = linear_curve(manager, KEYS)
    points = ([i * STEP for i in range(KEYS)], [float(i % 17) for i in range(KEYS)])
    base, expected = best(lambda n: python_evaluate(points, n), count, ROUNDS)
    timed, total = best(lambda n: curve_evaluate(curve, n), count, ROUNDS)
    assert abs(total - expected) <= 1e-4 * max(1.0, abs(expected)), (total, expected)
    print("%d evaluations of %d keys: curve %.3f s, Python %.3f s, ratio %.2f"
          % (count, KEYS, timed, base, timed / base))
    # The same without making the times: what a call of the binding costs against the Python code.
    last = (KEYS - 1) * STEP
    queries = [i * last // count for i in range(count)]
    times = [ekz.EkzTime(q) for q in queries]
    base, expected = best(lambda q: python_evaluate_only(points, q), queries, ROUNDS)
    timed, total = best(lambda t: curve_evaluate_only(curve, t), times, ROUNDS)
    assert abs(total - expected) <= 1e-4 * max(1.0, abs(expected)), (total, expected)
    print("%d evaluations over times made beforehand: curve %.3f s, Python %.3f s, ratio %.2f"
          % (count, timed, base, timed / base))
    del times
    base, expected = best(python_adds, ADDS, ROUNDS)
    timed, added = best(lambda n: curve_adds(manager, n), ADDS, ROUNDS)
    assert added == expected
    print("%d key adds: curve %.3f s, Python %.3f s, ratio %.2f" % (ADDS, timed, base, timed / base))
    manager.Destroy()


if __name__ == "__main__":
    main()
