#!/usr/bin/env python3
"""Writes a recording stand-in for every function of wycodec.h (used only by the tests that
need library answers a real file cannot give: a start that fails, a job that ends by itself,
the exact settings calls)."""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                'wycodec', 'lazy'))
from wyc_header import functions  # noqa: E402

header, out = sys.argv[1], sys.argv[2]

lines = ['// Generated from wycodec.h by make_fake_codec.py.',
         '#include <wycodec.h>', '#include "FakeCodec.h"', '',
         'using namespace FakeCodec::detail;', '', 'extern "C" {']
for ret, name, params in functions(header):
    names, plist, fmt = [], [], []
    for ptype, pname in params:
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
