"""EkzStatus as a script sees it: codes, messages, comparisons and the integer conversion."""
import warnings

import pytest

import ekz

Status = ekz.EkzStatus
Code = ekz.EkzStatus.EStatusCode


def test_codes_are_enum_members_with_the_library_values():
    assert [(m.name, m.value) for m in Code] == [
        ("eSuccess", 0), ("eFailure", 1), ("eInsufficientMemory", 2), ("eInvalidParameter", 3),
        ("eIndexOutOfRange", 4), ("ePasswordError", 5), ("eInvalidFileVersion", 6), ("eInvalidFile", 7)]


def test_constructors():
    s = Status()
    assert s.GetCode() is Code.eSuccess and s.GetErrorString() == "" and not s.Error()
    f = Status(Code.eFailure)
    assert f.GetCode() is Code.eFailure and f.GetErrorString() == "" and f.Error()
    f.SetCode(Code.eInvalidFile, "bad file")
    c = Status(f)
    assert c.GetCode() is Code.eInvalidFile and c.GetErrorString() == "bad file"
    with pytest.raises(TypeError):
        Status(1)


def test_set_code_alone_gives_the_standard_message():
    s = Status(Code.eFailure)
    s.SetCode(Code.eFailure)
    assert s.GetErrorString() != ""


def test_set_code_with_text_keeps_it_literally_and_ignores_extra_arguments():
    s = Status()
    s.SetCode(Code.eFailure, "50% done %s", 1, 2)
    assert s.GetCode() is Code.eFailure
    assert s.GetErrorString() == "50% done %s"


@pytest.mark.parametrize("text", [None, ""])
def test_set_code_without_text_behaves_as_the_code_alone(text):
    plain = Status()
    plain.SetCode(Code.eInvalidParameter)
    s = Status()
    s.SetCode(Code.eInvalidParameter, text)
    assert s.GetErrorString() == plain.GetErrorString()


def test_long_messages_are_cut_to_4096_bytes():
    s = Status()
    s.SetCode(Code.eFailure, "x" * 5000)
    assert s.GetErrorString() == "x" * 4096


def test_clear_resets_code_and_message():
    s = Status()
    s.SetCode(Code.eFailure, "boom")
    s.Clear()
    assert s.GetCode() is Code.eSuccess and s.GetErrorString() == ""


def test_int_conversion_tells_success_but_truth_is_always_true():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        assert int(Status()) == 1
        assert int(Status(Code.eFailure)) == 0
    assert bool(Status(Code.eFailure))


def test_comparisons_use_codes_only():
    a = Status()
    a.SetCode(Code.eFailure, "one")
    b = Status()
    b.SetCode(Code.eFailure, "two")
    assert a == b and not (a != b)
    assert a == Code.eFailure and a != Code.eSuccess
    assert not (a == 1) and a != 1
    assert not (Status() == 0)
    with pytest.raises(TypeError):
        hash(a)


def test_invalid_utf8_message_is_reported_when_read():
    s = Status()
    s.SetCode(Code.eFailure, b"\xff\xfe")
    with pytest.raises(UnicodeDecodeError):
        s.GetErrorString()
    assert s.GetCode() is Code.eFailure


def test_the_class_has_exactly_its_methods():
    dir(Status)
    names = sorted(n for n, v in Status.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__)
    assert names == ["Clear", "Error", "GetCode", "GetErrorString", "SetCode"]
    assert Status.__doc__.splitlines() == [
        "EkzStatus()", "EkzStatus(EkzStatus.EStatusCode)", "EkzStatus(EkzStatus)"]
