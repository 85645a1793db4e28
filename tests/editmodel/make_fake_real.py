#!/usr/bin/env python3
"""Writes the recording stand-in of the codec library like tests/engine/make_fake_codec.py and
lets the functions that answer a double take a fractional answer from FakeReal (the shared
stand-in can only answer whole numbers)."""
import re
import subprocess
import sys

generator, header, out = sys.argv[1], sys.argv[2], sys.argv[3]
subprocess.check_call([sys.executable, generator, header, out])
text = open(out).read()
text = text.replace('#include "FakeCodec.h"', '#include "FakeCodec.h"\n#include "FakeReal.h"', 1)
text = re.sub(r'(WYC_API double (\w+)\([^)]*\)\n\{\n[^\n]*\n)    return \(double\)r;',
              lambda m: m.group(1) + '    return FakeReal::answer("%s", r);' % m.group(2), text)
open(out, 'w').write(text)
