"""Runs code in a new interpreter, for state that only a new process shows or that no other test
may have touched."""
import os
import subprocess
import sys
import textwrap


def run_python(code, timeout=120):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, env=env,
                          timeout=timeout)


def run_checked(code, timeout=120):
    """The output of code that must succeed."""
    result = run_python(code, timeout)
    assert result.returncode == 0, result.stderr
    return result.stdout


def run_fresh(code):
    """The words of the output of code that must succeed."""
    return run_checked(code, 60).split()
