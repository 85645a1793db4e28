#!/usr/bin/env python3
"""Writes, for every function of wycodec.h, a function of the same name that calls the
library's own through WycLazy.h: the program then starts without loading the library and
the couple of hundred libraries it brings in."""
import re
import sys

header, out = sys.argv[1], sys.argv[2]
text = open(header).read()
text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
decls = re.findall(r'WYC_API\s+([^;(]*?)\s*\b(wyc_\w+)\s*\(([^)]*)\)\s*;', text)

lines = ['// Generated from wycodec.h by make_lazy_calls.py.',
         '#include <wycodec.h>', '#include "WycLazy.h"', '', 'extern "C" {']
for ret, name, args in decls:
    ret = ret.strip()
    params = [a.strip() for a in args.split(',')] if args.strip() not in ('', 'void') else []
    names, plist = [], []
    for i, p in enumerate(params):
        m = re.match(r'(.*?)(\w+)$', p)
        ptype, pname = m.group(1).strip(), m.group(2)
        if not ptype:  # unnamed parameter
            ptype, pname = p, 'a%d' % i
        names.append(pname)
        plist.append('%s %s' % (ptype, pname))
    body = ('    static const auto real = reinterpret_cast<decltype(&%s)>(wycLazySymbol("%s"));\n'
            '    return real(%s);\n' % (name, name, ', '.join(names)))
    lines.append('WYC_API %s %s(%s)\n{\n%s}\n' % (ret, name, ', '.join(plist) or 'void', body))
lines.append('}')
open(out, 'w').write('\n'.join(lines) + '\n')
