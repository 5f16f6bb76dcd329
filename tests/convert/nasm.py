"""The NASM output assembles with nasm -f bin to exactly the bytes of --to bin
with the same options, and to those and the palette with SYMBOL_PALETTE."""

import os
import shutil
import subprocess

from common import convert_ok, fail, qzx_bytes, read, sample_sheet, write


def part_nasm(tool, _replay, top):
    if not shutil.which("nasm"):
        print("SKIP: nasm is missing (apt-get install nasm)")
        return
    p = lambda name: os.path.join(top, name)  # noqa: E731
    pixels, palette = sample_sheet(13)
    write(p("s.qzx"), qzx_bytes(pixels, palette))
    cases = [
        [],
        ["--rect", "3,5,37,11", "--layout", "planar"],
        ["--cells", "16x16", "--count", "7", "--mask", "0"],
        ["--frames", "0,0,5,3;9,9,5,3", "--mask", "255", "--layout", "planar", "--name", "walk"],
    ]
    for k, options in enumerate(cases):
        symbol = options[options.index("--name") + 1] if "--name" in options else f"s{k}"
        raw = [a for a in options if a not in ("--name", symbol)]  # a raw binary has no name
        convert_ok(tool, *raw, p("s.qzx"), p(f"{k}.bin"))
        convert_ok(tool, *options, p("s.qzx"), p(f"s{k}.asm"))
        for define, want in (([], read(p(f"{k}.bin"))),
                             ([f"-D{symbol.upper()}_PALETTE"], read(p(f"{k}.bin")) + palette)):
            done = subprocess.run(["nasm", "-f", "bin", *define, "-o", p("out.bin"),
                                   p(f"s{k}.asm")], capture_output=True, text=True, timeout=60)
            if done.returncode != 0 or done.stderr or read(p("out.bin")) != want:
                fail(f"nasm {' '.join(define)} on the output of {' '.join(options)}: status "
                     f"{done.returncode}, {done.stderr.strip()!r}, or other bytes")
    convert_ok(tool, "--to", "asm", p("s.qzx"), p("named.inc"))
    if not read(p("named.inc")).startswith(b"; named: 1 picture(s) of 320x200"):
        fail("--to asm: not NASM source")
