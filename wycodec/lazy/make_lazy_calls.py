#!/usr/bin/env python3
"""Writes, for every function of wycodec.h, a function of the same name that calls the
library's own through WycLazy.h: the program then starts without loading the library and
the couple of hundred libraries it brings in."""
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
from wyc_header import functions  # noqa: E402

header, out = sys.argv[1], sys.argv[2]

lines = ['// Generated from wycodec.h by make_lazy_calls.py.',
         '#include <wycodec.h>', '#include "WycLazy.h"', '', 'extern "C" {']
for ret, name, params in functions(header):
    names = [pname for _, pname in params]
    plist = ['%s %s' % (ptype, pname) for ptype, pname in params]
    body = ('    static const auto real = reinterpret_cast<decltype(&%s)>(wycLazySymbol("%s"));\n'
            '    return real(%s);\n' % (name, name, ', '.join(names)))
    lines.append('WYC_API %s %s(%s)\n{\n%s}\n' % (ret, name, ', '.join(plist) or 'void', body))
lines.append('}')
open(out, 'w').write('\n'.join(lines) + '\n')
