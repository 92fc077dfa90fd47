"""Expands the per-type templates of a .sip.in interface file into the .sip file it stands for.

Usage: gen_sip.py INPUT OUTPUT

SIP's own class templates cover classes whose constructors the derived class shares; a class
with a /NoDerived/ constructor cannot be instantiated from one by SIP 6.7, so such families are
written once here instead. Lines starting with "//%" are directives, all other text is copied:

    //% template NAME(PARAM, ...)    starts a template; its body runs to "//% end"
    //% if PARAM / //% endif         in a body: the lines between are kept when PARAM is "yes"
    //% expand NAME(ARG, ...)        writes the body with every @PARAM@ replaced by its ARG

The output is written only when its text changed, so that an unchanged interface does not
generate the module's sources again.
"""
import os
import re
import sys

DIRECTIVE = re.compile(r"\s*//%\s*(\w+)\s*(.*?)\s*$")
CALL = re.compile(r"(\w+)\s*\(([^()]*)\)$")
PLACEHOLDER = re.compile(r"@(\w+)@")


class TemplateError(Exception):
    pass


def parse_call(text, where):
    match = CALL.match(text)
    if not match:
        raise TemplateError("%s: expected NAME(ARG, ...), got '%s'" % (where, text))
    args = [arg.strip() for arg in match.group(2).split(",")] if match.group(2).strip() else []
    return match.group(1), args


def expand(name, args, templates, where):
    if name not in templates:
        raise TemplateError("%s: no template '%s'" % (where, name))
    params, body = templates[name]
    if len(args) != len(params):
        raise TemplateError("%s: template '%s' takes %d arguments, %d given"
                            % (where, name, len(params), len(args)))
    values = dict(zip(params, args))
    lines = []
    kept = [True]
    for line_where, line in body:
        directive = DIRECTIVE.match(line)
        if directive and directive.group(1) == "if":
            if directive.group(2) not in values:
                raise TemplateError("%s: no parameter '%s'" % (line_where, directive.group(2)))
            kept.append(kept[-1] and values[directive.group(2)] == "yes")
            continue
        if directive and directive.group(1) == "endif":
            if len(kept) == 1:
                raise TemplateError("%s: endif without if" % line_where)
            kept.pop()
            continue
        if not kept[-1]:
            continue

        def value(match):
            if match.group(1) not in values:
                raise TemplateError("%s: no parameter '%s'" % (line_where, match.group(1)))
            return values[match.group(1)]

        lines.append(PLACEHOLDER.sub(value, line))
    if len(kept) != 1:
        raise TemplateError("%s: if without endif in template '%s'" % (where, name))
    return lines


def generate(path):
    templates = {}
    output = []
    current = None
    with open(path, encoding="utf-8") as f:
        source = f.read().splitlines()
    for number, line in enumerate(source, 1):
        where = "%s:%d" % (path, number)
        directive = DIRECTIVE.match(line)
        keyword = directive.group(1) if directive else None
        if current is not None:
            if keyword == "end":
                templates[current[0]] = (current[1], current[2])
                current = None
            elif keyword == "template":
                raise TemplateError("%s: template inside template '%s'" % (where, current[0]))
            else:
                current[2].append((where, line))
        elif keyword == "template":
            name, params = parse_call(directive.group(2), where)
            if name in templates:
                raise TemplateError("%s: template '%s' defined twice" % (where, name))
            current = (name, params, [])
        elif keyword == "expand":
            output.extend(expand(*parse_call(directive.group(2), where), templates, where))
        elif keyword is not None:
            raise TemplateError("%s: unexpected directive '%s'" % (where, keyword))
        else:
            output.append(line)
    if current is not None:
        raise TemplateError("%s: template '%s' has no end" % (path, current[0]))
    header = "// Generated from %s by gen_sip.py: edit that file instead." % os.path.basename(path)
    return "\n".join([header] + output) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, target = sys.argv[1], sys.argv[2]
    try:
        text = generate(source)
    except TemplateError as error:
        sys.stderr.write("gen_sip.py: %s\n" % error)
        return 1
    if os.path.exists(target):
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
