"""EkzString and EkzStringList as a script sees them: text conversion, operators, methods."""
import pytest

import ekz

S = ekz.EkzString
PAD = ekz.EkzString.EPaddingType


@pytest.mark.parametrize("arg, text, length", [
    ((), "", 0),
    (("abc",), "abc", 3),
    ((S("xy"),), "xy", 2),
    ((b"raw",), "raw", 3),
    ((bytearray(b"buf"),), "buf", 3),
    ((None,), "", 0),
    ((2,), "2.000000", 8),
    ((1.5,), "1.500000", 8),
])
def test_constructors_take_strings_bytes_none_and_numbers(arg, text, length):
    s = S(*arg)
    assert str(s) == text
    assert s.GetLen() == length


def test_non_ascii_str_is_refused_but_its_utf8_bytes_are_kept():
    with pytest.raises(UnicodeEncodeError):
        S("\u00e9")
    s = S("\u00e9".encode("utf-8"))
    assert s.GetLen() == 2
    assert str(s) == "\u00e9"
    for i in (0, 1):
        with pytest.raises(UnicodeDecodeError):
            s[i]


def test_non_ascii_str_is_refused_by_every_string_parameter():
    s = S("abc")
    for call in (lambda: s == "\u00e9", lambda: s + "\u00e9", lambda: s.Swap("\u00e9")):
        with pytest.raises(UnicodeEncodeError):
            call()
    assert str(s) == "abc"


def test_invalid_utf8_is_reported_when_read_back():
    s = S(b"\xff")
    for read in (str, repr, lambda x: x.Buffer(), lambda x: x[0]):
        with pytest.raises(UnicodeDecodeError):
            read(s)
    assert s.GetLen() == 1


def test_equality_with_strings_bytes_none_and_others():
    s = S("abc")
    assert s == "abc" and s == b"abc" and s == S("abc")
    assert s != "abd" and not (s != "abc")
    assert not (s == 3) and s != 3
    assert S() == None  # noqa: E711 - None stands for the empty text
    assert not (s == None)  # noqa: E711


def test_indexing_and_iteration():
    s = S("ab")
    assert (s[0], s[1]) == ("a", "b")
    for bad in (2, -1):
        with pytest.raises(IndexError, match="sequence index out of range"):
            s[bad]
    with pytest.raises(TypeError):
        s[0:1]
    assert list(s) == ["a", "b"]


def test_no_length_no_ordering_no_hash_and_always_true():
    s = S("ab")
    with pytest.raises(TypeError):
        len(s)
    with pytest.raises(TypeError):
        s < S("b")
    with pytest.raises(TypeError):
        hash(s)
    assert bool(S())


def test_addition_in_both_orders_gives_a_new_string():
    assert isinstance("p" + S("q"), S) and str("p" + S("q")) == "pq"
    assert str(S("p") + "q") == "pq"
    assert str(S("p") + S("q")) == "pq"
    with pytest.raises(TypeError):
        S("p") + 1


def test_augmented_assignment_rebinds_and_refuses_other_operands():
    a = S("x")
    b = a
    a += "y"
    assert str(a) == "xy" and str(b) == "x" and a is not b
    with pytest.raises(TypeError, match="cannot concatenate 'EkzString' and 'int' objects"):
        a += 5


def test_inplace_concatenation_slot_appends_in_place():
    a = S("x")
    assert a.__iadd__("y") is a
    assert str(a) == "xy"


def test_results_are_copies_except_clear():
    s = S("abc")
    assert s.Clear() is s and s.IsEmpty()
    s = S("abc")
    for result in (s.Left(2), s.Copy("zz", 5), s.Append("q", 1), s.Upper()):
        assert isinstance(result, S) and result is not s
    assert str(s) == "zzq"


@pytest.mark.parametrize("call, expected", [
    (lambda: S("abcdef").Append("ghi", 2), "abcdefgh"),
    (lambda: S("abc").Append(None, 3), "abc"),
    (lambda: S("abc").Copy("xyz", 2), "xy"),
    (lambda: S("abc").Copy(None, 2), ""),
    (lambda: S("a,b,,c").GetToken(2, ","), "c"),
    (lambda: S("a,b").GetToken(-1, ","), ""),
    (lambda: S("a,b").GetToken(5, ","), ""),
    (lambda: S("abc").Left(2), "ab"),
    (lambda: S("abc").Right(2), "bc"),
    (lambda: S("abcdef").Mid(1, 2), "bc"),
    (lambda: S("abcdef").Mid(4), "ef"),
    (lambda: S("AbC").Lower(), "abc"),
    (lambda: S("AbC").Upper(), "ABC"),
    (lambda: S("ab").Pad(PAD.eRight, 4), "ab  "),
    (lambda: S("ab").Pad(PAD.eLeft, 4, "*"), "**ab"),
    (lambda: S("ab").Pad(PAD.eBoth, 5, b"-"), "-ab--"),
    (lambda: S("abcdef").Pad(PAD.eRight, 3), "abc"),
    (lambda: S("  ab \t").UnPad(PAD.eBoth), "ab"),
    (lambda: S("  ab ").UnPad(PAD.eLeft), "ab "),
])
def test_methods_returning_strings(call, expected):
    result = call()
    assert isinstance(result, S)
    assert str(result) == expected


@pytest.mark.parametrize("call, expected", [
    (lambda: S("a b").Find(" "), 1),
    (lambda: S("a b").Find(b"b"), 2),
    (lambda: S("a b c").Find("b ", 0), 2),
    (lambda: S("a b c").Find("b ", 5), -1),
    (lambda: S("a b").Find("z"), -1),
    (lambda: S("abcabc").ReverseFind("b"), 4),
    (lambda: S("abc").FindOneOf("xc"), 2),
    (lambda: S("abc").FindOneOf(None), -1),
    (lambda: S("abc").Compare("abd") < 0, True),
    (lambda: S("abc").Compare(None) > 0, True),
    (lambda: S("ABC").CompareNoCase("abc"), 0),
    (lambda: S("a,,b").GetTokenCount(","), 2),
    (lambda: S("a,b").GetTokenCount(None), 1),
    (lambda: S("abc").GetLen(), 3),
    (lambda: S("abc").Size(), 3),
    (lambda: S("abc").Buffer(), "abc"),
])
def test_methods_returning_values(call, expected):
    assert call() == expected


def test_replacing():
    s = S("aXbXc")
    assert s.ReplaceAll("X", "--")
    assert str(s) == "a--b--c"
    assert not s.ReplaceAll("Q", "z")
    assert s.ReplaceAll("-", None) and str(s) == "abc"
    s = S("abab")
    assert s.FindAndReplace("ab", "x", 1) and str(s) == "abx"
    assert not s.FindAndReplace(None, "x")
    assert s.FindAndReplace("x", None) and str(s) == "ab"


def test_reverse_find_refuses_a_longer_text():
    with pytest.raises(TypeError):
        S("abc").ReverseFind("bc")


def test_negative_counts_are_refused():
    with pytest.raises((TypeError, OverflowError)):
        S("abc").Left(-1)


def test_swap_with_a_str_takes_its_text():
    s = S("abc")
    s.Swap("xyz")
    assert str(s) == "xyz"
    other = S("123")
    s.Swap(other)
    assert (str(s), str(other)) == ("123", "xyz")


def test_enum_parameters_take_only_members():
    with pytest.raises(TypeError):
        S("ab").Pad(0, 4)
    assert [m.value for m in PAD] == [0, 1, 2]


def test_string_list_copies_and_is_hashable():
    a = ekz.EkzStringList()
    b = ekz.EkzStringList(a)
    b.CopyFrom(a)
    with pytest.raises(TypeError):
        b.CopyFrom(None)
    assert isinstance(hash(a), int)


def methods_of(cls):
    dir(cls)  # the runtime attaches a class's methods on its first use
    return sorted(n for n, v in cls.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__)


def test_the_classes_have_exactly_their_methods():
    assert methods_of(ekz.EkzString) == sorted([
        "Append", "Buffer", "Clear", "Compare", "CompareNoCase", "Copy", "Find", "FindAndReplace", "FindOneOf",
        "GetLen", "GetToken", "GetTokenCount", "IsEmpty", "Left", "Lower", "Mid", "Pad", "ReplaceAll",
        "ReverseFind", "Right", "Size", "Swap", "UnPad", "Upper"])
    assert methods_of(ekz.EkzStringList) == ["CopyFrom"]


def test_docstrings_list_the_overloads_in_order():
    assert ekz.EkzString.__doc__.splitlines() == [
        "EkzString()", "EkzString(EkzString)", "EkzString(str)", "EkzString(float)"]
    # A character is a text of one: each signature is listed once.
    assert ekz.EkzString.Find.__doc__.splitlines() == ["Find(self, str, int = 0) -> int"]
    assert ekz.EkzString.ReplaceAll.__doc__.splitlines() == ["ReplaceAll(self, str, str) -> bool"]
    assert ekz.EkzString.Mid.__doc__.splitlines() == [
        "Mid(self, int, int) -> EkzString", "Mid(self, int) -> EkzString"]
