"""Reads the functions of wycodec.h for the generators that write a stand-in for each of
them (the program's lazy calls, the tests' recording fake)."""
import re


def functions(header):
    """(return type, name, [(parameter type, parameter name), ...]) for every WYC_API
    declaration, in the header's order; an unnamed parameter is called a<position>."""
    text = open(header).read()
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    decls = re.findall(r'WYC_API\s+([^;(]*?)\s*\b(wyc_\w+)\s*\(([^)]*)\)\s*;', text)
    result = []
    for ret, name, args in decls:
        params = [a.strip() for a in args.split(',')] if args.strip() not in ('', 'void') else []
        typed = []
        for i, p in enumerate(params):
            m = re.match(r'(.*?)(\w+)$', p)
            ptype, pname = m.group(1).strip(), m.group(2)
            if not ptype:  # unnamed parameter
                ptype, pname = p, 'a%d' % i
            typed.append((ptype, pname))
        result.append((ret.strip(), name, typed))
    return result
