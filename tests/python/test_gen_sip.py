"""The build-time expander of the binding's per-type templates (binding/gen_sip.py)."""
import os
import pathlib
import subprocess
import sys

import pytest

GEN_SIP = pathlib.Path(__file__).resolve().parents[2] / "binding" / "gen_sip.py"

HEADER = "// Generated from in.sip.in by gen_sip.py: edit that file instead.\n"

TEMPLATE = """\
// kept
//% template Pair(CLASS, BASE, EXTRA)
class @CLASS@ : @BASE@
{
    @CLASS@(const @CLASS@&);
//% if EXTRA
    void Extra();
//% endif
};
//% end
//% expand Pair(A, Base, no)
//% expand Pair(B, Other, yes)
"""

EXPANDED = HEADER + """\
// kept
class A : Base
{
    A(const A&);
};
class B : Other
{
    B(const B&);
    void Extra();
};
"""


def run(tmp_path, text):
    source = tmp_path / "in.sip.in"
    target = tmp_path / "out" / "in.sip"
    source.write_text(text, encoding="utf-8")
    result = subprocess.run([sys.executable, str(GEN_SIP), str(source), str(target)],
                            capture_output=True, text=True)
    return result, source, target


def test_expands_each_instance_with_its_arguments_and_optional_lines(tmp_path):
    result, _, target = run(tmp_path, TEMPLATE)
    assert result.returncode == 0, result.stderr
    assert target.read_text(encoding="utf-8") == EXPANDED


def test_text_without_directives_is_copied_unchanged(tmp_path):
    text = "class EkzX\n{\n%MethodCode\n    sipRes = a0;\n%End\n};\n"
    result, _, target = run(tmp_path, text)
    assert result.returncode == 0, result.stderr
    assert target.read_text(encoding="utf-8") == HEADER + text


def test_unchanged_output_is_not_rewritten(tmp_path):
    result, source, target = run(tmp_path, TEMPLATE)
    assert result.returncode == 0, result.stderr
    os.utime(target, (1000000000, 1000000000))
    result = subprocess.run([sys.executable, str(GEN_SIP), str(source), str(target)],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert target.stat().st_mtime == 1000000000


BROKEN = [
    ("//% expand Missing(A)\n", "in.sip.in:1: no template 'Missing'"),
    ("//% template T(X, Y)\n@X@\n//% end\n//% expand T(A)\n",
     "in.sip.in:4: template 'T' takes 2 arguments, 1 given"),
    ("//% template T(X)\n@Y@\n//% end\n//% expand T(A)\n", "in.sip.in:2: no parameter 'Y'"),
    ("//% template T(X)\n//% if Y\n//% endif\n//% end\n//% expand T(A)\n",
     "in.sip.in:2: no parameter 'Y'"),
    ("//% template T(X)\n//% if X\n//% end\n//% expand T(yes)\n",
     "in.sip.in:4: if without endif in template 'T'"),
    ("//% template T(X)\n//% endif\n//% end\n//% expand T(A)\n",
     "in.sip.in:2: endif without if"),
    ("//% template T(X)\n@X@\n", "in.sip.in: template 'T' has no end"),
    ("//% template T(X)\n//% template U(Y)\n", "in.sip.in:2: template inside template 'T'"),
    ("//% template T(X)\n//% end\n//% template T(Y)\n//% end\n",
     "in.sip.in:3: template 'T' defined twice"),
    ("//% expand T\n", "in.sip.in:1: expected NAME(ARG, ...), got 'T'"),
    ("//% include other.sip\n", "in.sip.in:1: unexpected directive 'include'"),
]


@pytest.mark.parametrize("text, message", BROKEN)
def test_a_broken_template_file_fails_with_its_place_and_writes_nothing(tmp_path, text, message):
    result, source, target = run(tmp_path, text)
    assert result.returncode == 1
    assert result.stderr == "gen_sip.py: %s%s\n" % (str(source)[:-len("in.sip.in")], message)
    assert not target.exists()
