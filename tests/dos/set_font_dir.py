#!/usr/bin/env python3
"""Writes a font directory into QZX.EXE's field as QZXINI.EXE does (tested
by startup.sh), for tests that need the editor pointed elsewhere.

usage: set_font_dir.py QZX.EXE QZXINI_CONSTANTS_H DIRECTORY
"""

import re
import sys

exe, constants, directory = sys.argv[1:4]
offset = int(re.search(r"field_offset = (\d+)", open(constants).read()).group(1))
data = bytearray(open(exe, "rb").read())
text = directory.encode() + b"\0"
data[offset:offset + len(text)] = text
open(exe, "wb").write(data)
