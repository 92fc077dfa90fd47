"""Timing shared by the Python benchmarks."""
import time


def best(function, argument, rounds):
    """The shortest of the rounds' times, and the function's result."""
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        result = function(argument)
        times.append(time.perf_counter() - start)
    return min(times), result
