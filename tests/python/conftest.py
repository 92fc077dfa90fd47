"""Fixtures shared by the tests of the module."""
import pytest

import ekz


def _manager():
    m = ekz.EkzManager.Create()
    yield m
    if not ekz.isdeleted(m):
        m.Destroy()


# A manager for the test, destroyed after it unless the test destroyed it.
mgr = pytest.fixture(_manager, name="mgr")
manager = pytest.fixture(_manager, name="manager")
