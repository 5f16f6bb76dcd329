#!/usr/bin/env python3
"""Checks the files startup.sh's DOSBox session left in C: (its first
argument) against the programs in DOS_DIR (its second).

usage: check_startup.py C_DIR DOS_DIR
"""

import glob
import os
import re
import sys
import zipfile

c, dos = sys.argv[1:3]
failures = []


def read(name):
    try:
        return open(os.path.join(c, name), "rb").read().decode("latin-1")
    except OSError:
        return None


def check(what, ok, detail=""):
    print(("PASS " if ok else "FAIL ") + what + (f": {detail}" if detail else ""))
    if not ok:
        failures.append(what)


def values(name):
    text = read(name)
    return dict(re.findall(r"^(\w+)=(.*?)\r$", text, re.M)) if text else {}


def said(name, *lines):
    want = "\r\n".join(lines) + "\r\n"
    got = read(name)
    check(f"{name} says what it should", got == want, repr(got))


constants = open(os.path.join(dos, "generated", "qzxini_constants.h")).read()
length = int(re.search(r"editor_length = (\d+)", constants).group(1))
offset = int(re.search(r"field_offset = (\d+)", constants).group(1))
banner = ["<<< QZX 3.1 INITIAL Program >>>", ""]

# QZXINI.EXE
said("I_EMPTY.TXT", *banner, "\aQZX.EXE Not found...")
check("a missing QZX.EXE is not created", not os.path.exists(os.path.join(c, "EMPTY", "QZX.EXE")))
said("I_WRONG.TXT", *banner, "\aQZX.EXE Not File...")
usage = [" Usage : QZXINI directory", "Sample : QZXINI C:\\QZX\\", ""]
said("I_SHOW1.TXT", *banner, *usage, "Now Directory > C:\\LANG\\TC\\NG\\QZX31\\")
said("I_SET.TXT", *banner, "Change Complete..")
said("I_SHOW2.TXT", *banner, *usage, "Now Directory > C:\\FONTS\\")
before = open(os.path.join(dos, "QZX.EXE"), "rb").read()
after = open(os.path.join(c, "QZX.EXE"), "rb").read()
check("QZX.EXE keeps its length", len(after) == len(before) == length, f"{len(after)} bytes")
new = b"C:\\FONTS\\\0"
check("only the field's first bytes changed, to C:\\FONTS\\ and a zero",
      after == before[:offset] + new + before[offset + len(new):])

# The protected-mode calls return what the same calls return in real mode.
rm, pm = values("R0.TXT"), values(os.path.join("SUB", "PMCALLS.TXT"))
check("DOS and BIOS calls from protected mode equal real mode's", rm and rm == pm,
      "; ".join(f"{k} {rm.get(k)} vs {pm.get(k)}" for k in sorted(set(rm) | set(pm))
                if rm.get(k) != pm.get(k)))
check("the real-mode probe ran in C:\\SUB", rm.get("CWD") == "SUB" and rm.get("VIDEO_AX", "")[-2:] == "03",
      str(rm))
t = values(os.path.join("SUB", "PMTIME.TXT"))
ticks = int(t.get("TICKS_2S", "0"), 16)
check("the BIOS tick moves while protected mode polls: 2 s of counted waiting is 34 to 39 ticks",
      34 <= ticks <= 39, f"{ticks} ticks")
check("IRQ 1 (the echo command's answer) reaches a handler set with set_vect, chained to the BIOS",
      t.get("HANDLER_SET") == "0001" and int(t.get("IRQ1_BYTES", "0"), 16) >= 2
      and t.get("IRQ1_LAST") in ("00ee", "00fa") and t.get("BIOS_KEY") == "0000", str(t))
check("get_vect gives back the BIOS handler after set_vect, and it alone gets IRQ 1",
      t.get("HANDLER_BACK") == "0001" and t.get("IRQ1_AFTER") == t.get("IRQ1_BYTES"), str(t))
check("PROBE.EXE ends with its status 7", read("P_GE7.TXT") and not read("P_GE8.TXT"))

# QZX.EXE three times, each without its interface files: the message and
# status 255, and everything as it was.
said("Q1.TXT", "\aQZX31TIT.FNT Load Error...")
said("Q2.TXT", "\aQZX31.FNT Load Error...")
said("Q3.TXT", "\aQZX31.FNT Load Error...")
for k in (1, 2, 3):
    check(f"QZX.EXE run {k} ends with status 255", bool(read(f"Q{k}_255.TXT")))
# A processor exception: the loader's report with vector 0Dh and the
# selector as the error code, status 255, and the machine as it was.
fault = read("F_OUT.TXT") or ""
check("a general protection fault ends PROBE.EXE with the loader's report",
      fault.startswith("Processor exception (vector, error code, EIP): 0000000D 00001234 "),
      repr(fault))
check("the fault's status is 255", bool(read("F_255.TXT")))
for k in (1, 2, 3, 4, 5):
    r = values(f"R{k}.TXT")
    check(f"after program {k}: text mode, vector 9, drive, directory and tick as before",
          r == rm, "; ".join(f"{n} {rm.get(n)} -> {r.get(n)}" for n in sorted(set(rm) | set(r))
                             if rm.get(n) != r.get(n)))

# The zip: the programs, the interface files, README.TXT and LICENSE.TXT in
# DOS line ends.
zips = glob.glob(os.path.join(dos, "qzx-*-dos.zip"))
check("one qzx-VERSION-dos.zip", len(zips) == 1, str(zips))
if zips:
    z = zipfile.ZipFile(zips[0])
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    want = ["QZX/" + n for n in ("LICENSE.TXT", "QZX.EXE", "QZX31.FNT", "QZX31TIT.FNT",
                                 "QZXINI.EXE", "README.TXT")]
    check("the zip holds the programs, the interface files, README.TXT and LICENSE.TXT",
          names == want, str(names))
    for n in ("QZX/README.TXT", "QZX/LICENSE.TXT"):
        text = z.read(n) if n in names else b""
        check(f"{n} has DOS line ends", text and text.count(b"\n") == text.count(b"\r\n"))
    check("the zip's QZX.EXE is the built one", "QZX/QZX.EXE" in names
          and z.read("QZX/QZX.EXE") == before)

sys.exit(1 if failures else 0)
