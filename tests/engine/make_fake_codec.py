#!/usr/bin/env python3
"""Writes a recording stand-in for every function of wycodec.h (used only by the tests that
need library answers a real file cannot give: a start that fails, a job that ends by itself,
the exact settings calls)."""
import re
import sys

header, out = sys.argv[1], sys.argv[2]
text = open(header).read()
text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
decls = re.findall(r'WYC_API\s+([^;(]*?)\s*\b(wyc_\w+)\s*\(([^)]*)\)\s*;', text)

lines = ['// Generated from wycodec.h by make_fake_codec.py.',
         '#include <wycodec.h>', '#include "FakeCodec.h"', '',
         'using namespace FakeCodec::detail;', '', 'extern "C" {']
for ret, name, args in decls:
    ret = ret.strip()
    params = [a.strip() for a in args.split(',')] if args.strip() not in ('', 'void') else []
    names, plist, fmt = [], [], []
    for i, p in enumerate(params):
        m = re.match(r'(.*?)(\w+)$', p)
        ptype, pname = m.group(1).strip(), m.group(2)
        if not ptype:  # unnamed parameter
            ptype, pname = p, 'a%d' % i
        pname = 'p_' + pname
        names.append(pname)
        plist.append('%s %s' % (ptype, pname))
        if 'char*' in ptype.replace(' ', '') and 'unsigned' not in ptype:
            fmt.append('str(%s)' % pname)
        elif '*' in ptype or '(' in ptype:
            fmt.append('ptr(%s)' % pname)
        elif 'double' in ptype:
            fmt.append('real(%s)' % pname)
        else:
            fmt.append('num((long long)(%s))' % pname)
    body = '    const long long r = call("%s", {%s});\n' % (name, ', '.join(fmt))
    if ret == 'void':
        body += '    (void)r;\n'
    elif '*' in ret:
        body += '    return (%s)asPointer(r);\n' % ret
    else:
        body += '    return (%s)r;\n' % ret
    lines.append('WYC_API %s %s(%s)\n{\n%s}\n' % (ret, name, ', '.join(plist) or 'void', body))
lines.append('}')
open(out, 'w').write('\n'.join(lines) + '\n')
