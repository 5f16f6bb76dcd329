"""Every refusal: its exit status and message, and nothing written; the batch,
signals, --info, --help and --version."""

import os
import shutil
import signal
import subprocess
import time

from common import convert_ok, fail, qzx_bytes, read, run, sample_sheet, write


def part_refusals(tool, _replay, top):
    from PIL import Image
    pixels, palette = sample_sheet(5)
    src = os.path.join(top, "src")
    os.mkdir(src)
    s = lambda name: os.path.join(src, name)  # noqa: E731
    write(s("sheet.qzx"), qzx_bytes(pixels, palette))
    convert_ok(tool, s("sheet.qzx"), s("good.png"))
    convert_ok(tool, s("sheet.qzx"), s("good.pcx"))
    png = read(s("good.png"))
    write(s("cut.png"), png[:len(png) // 2])
    pcx = bytearray(read(s("good.pcx")))
    write(s("cut.pcx"), bytes(pcx[:2000]))
    pcx4 = bytearray(pcx)
    pcx4[3] = 4
    write(s("four.pcx"), bytes(pcx4))
    im = Image.new("RGB", (20, 20))
    im.putdata([(i % 256, i // 256 * 50, 7) for i in range(400)])
    im.save(s("many.png"))
    Image.new("P", (321, 10)).save(s("wide.png"))
    jasc = "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 8 12\r\n"
    write(s("odd.pal"), jasc.encode())
    write(s("x.xyz"), b"hello")
    write(s("plain.pal"), palette)

    out = os.path.join(top, "out")
    os.mkdir(out)
    o = lambda name: os.path.join(out, name)  # noqa: E731
    cases = [
        # (arguments, exit status, message part, output that must not exist)
        ([s("none.png"), o("a.qzx")], 1, "none.png: cannot open: No such file", o("a.qzx")),
        ([s("x.xyz"), o("a.qzx")], 1, "x.xyz: unknown input format", o("a.qzx")),
        ([s("sheet.qzx"), o("a.xyz")], 2, "cannot tell the format", o("a.xyz")),
        ([s("cut.png"), o("a.qzx")], 1, "cut.png: damaged PNG", o("a.qzx")),
        ([s("cut.pcx"), o("a.qzx")], 1, "cut.pcx: PCX without a 256-colour palette", o("a.qzx")),
        ([s("four.pcx"), o("a.qzx")], 1, "four.pcx: PCX with 4 bits per pixel", o("a.qzx")),
        ([s("many.png"), o("a.qzx")], 1, "many.png: the picture has 400 colours", o("a.qzx")),
        ([s("wide.png"), o("a.qzx")], 1, "wide.png: the picture is 321x10, larger", o("a.qzx")),
        (["--rect", "300,190,30,10", s("sheet.qzx"), o("a.png")], 1,
         "sheet.qzx: the region 300,190,30,10 is outside the 320x200 picture", o("a.png")),
        (["--cells", "8x8", "--count", "2000", s("sheet.qzx"), o("a.gif")], 1,
         "fewer than 2000", o("a.gif")),
        ([s("plain.pal"), o("a.png")], 1, "plain.pal: a palette file holds no picture", o("a.png")),
        (["--strict", s("odd.pal"), o("a.gpl")], 1, "palette entry 0: red 1 (read as 0), green 2 (read as 0), blue 3", o("a.gpl")),
        ([s("sheet.qzx"), s("sheet.qzx")], 1, "is the input itself", None),
        ([], 2, "an input and an output are needed", None),
        (["--bogus", "a", "b"], 2, "unknown option --bogus", None),
        (["--rect", "1,2,3", s("sheet.qzx"), o("a.png")], 2, "--rect wants X,Y,W,H", o("a.png")),
        (["--mask", "3", s("sheet.qzx"), o("a.png")], 2, "--mask are for .c, .h, .bin and .asm",
         o("a.png")),
        (["--name", "1x", s("sheet.qzx"), o("a.h")], 2, "is not a C identifier", o("a.h")),
        (["-d", out, s("sheet.qzx")], 2, "-d needs --to FORMAT", None),
    ]
    sheet_before = read(s("sheet.qzx"))
    for args, status, message, absent in cases:
        got, _, err = run(tool, *args)
        if got != status or message not in err:
            fail(f"qzx-convert {' '.join(args)}: status {got}, stderr {err.strip()!r}; "
                 f"expected {status} and {message!r}")
        if got == 1 and len(err.strip().splitlines()) != 1:
            fail(f"qzx-convert {' '.join(args)}: more than one line: {err.strip()!r}")
        if absent and os.path.exists(absent):
            fail(f"qzx-convert {' '.join(args)}: wrote {absent}")
            os.remove(absent)
    if read(s("sheet.qzx")) != sheet_before:
        fail("an input was changed")
    status, _, err = run(tool, s("odd.pal"), o("odd.gpl"))
    if status != 0 or "warning: palette entry 0: red 1" not in err or "entry 1" in err:
        fail(f"a non-canonical palette value: status {status}, {err.strip()!r}")

    # A failure leaves an existing output as it was.
    write(o("keep.qzx"), b"old")
    run(tool, s("cut.png"), o("keep.qzx"))
    if read(o("keep.qzx")) != b"old":
        fail("a failed conversion changed the existing output")
    # Batch: the bad files fail alone, the rest are written, the summary counts.
    batch = os.path.join(top, "batch")
    os.mkdir(batch)
    inputs = [s("good.png"), s("cut.png"), s("good.pcx"), s("many.png"), s("sheet.qzx")]
    status, _, err = run(tool, "--to", "qzx", "-d", batch, "-j", "3", *inputs)
    written = sorted(os.listdir(batch))
    if status != 1 or written != ["good.qzx", "sheet.qzx"]:
        fail(f"batch: status {status}, wrote {written}, stderr {err.strip()!r}")
    if "qzx-convert: 2 of 5 files converted, 3 failed" not in err:
        fail(f"batch summary: {err.strip()!r}")
    if "/5 converted" in err:
        fail("batch: a progress line on a stderr that is not a terminal")
    if shutil.which("script"):  # stderr a terminal: the progress line is shown
        shown = subprocess.run(["script", "-qec", f"{tool} --to gif -d {batch} {s('good.png')}",
                                "/dev/null"], capture_output=True, timeout=60).stdout
        if b"\r\033[K1/1 converted" not in shown:
            fail(f"batch on a terminal: no progress line in {shown!r}")
    # good.png and good.pcx share an output name: the later one fails alone.
    if "is also the output of" not in err:
        fail(f"batch: no message for the shared output: {err.strip()!r}")
    for entry in os.listdir(out) + written:
        if entry.startswith("."):
            fail(f"a temporary file was left: {entry}")
    status, _, err = run(tool, "--to", "png", "-d", src, s("good.pcx"), s("good.png"))
    if status != 1 or "is the input" not in err or read(s("good.png")) != png:
        fail(f"batch over an input: status {status}, {err.strip()!r}")

    # A batch ended by SIGINT leaves no temporary file.
    many = os.path.join(top, "many")
    os.mkdir(many)
    for k in range(3000):
        os.link(s("sheet.qzx"), os.path.join(many, f"s{k}.qzx"))
    stopped = os.path.join(top, "stopped")
    os.mkdir(stopped)
    proc = subprocess.Popen([tool, "--to", "png", "-d", stopped, "-j", "4",
                             *sorted(os.path.join(many, n) for n in os.listdir(many))],
                            stderr=subprocess.DEVNULL)
    time.sleep(0.1)
    proc.send_signal(signal.SIGINT)
    proc.wait(timeout=60)
    left = [n for n in os.listdir(stopped) if n.startswith(".")]
    if left or proc.returncode not in (-signal.SIGINT, 0):
        fail(f"an interrupted batch: status {proc.returncode}, left {left[:3]}")
    shutil.rmtree(many)

    status, text, _ = run(tool, "--info", s("good.pcx"), s("odd.pal"))
    if status != 0 or "PCX 8-bit, 320x200, 256 palette entries" not in text or \
            "JASC palette, 2 entries" not in text:
        fail(f"--info: status {status}, {text!r}")
    # --help lists every format of the table, with its extension.
    status, text, _ = run(tool, "--help")
    for name, ext in (("qzx", ".qzx"), ("pcx", ".pcx"), ("png", ".png"), ("gif", ".gif"),
                      ("pal", ".pal"), ("jasc", ".pal"), ("gpl", ".gpl"), ("c", ".c"),
                      ("h", ".h"), ("bin", ".bin"), ("hex", ".hex"), ("act", ".act"),
                      ("asm", ".asm"), ("fnt", ".fnt"), ("psf", ".psf"), ("bdf", ".bdf"),
                      ("tmx", ".tmx"), ("csv", ".csv")):
        if not any(line.split()[:2] == [name, ext] for line in text.splitlines() if line.strip()):
            fail(f"--help does not list the format {name} ({ext})")
    for flag, want in (("--help", "Usage: qzx-convert"), ("--version", "qzx-convert ")):
        status, text, _ = run(tool, flag)
        if status != 0 or not text.startswith(want):
            fail(f"{flag}: status {status}, {text[:80]!r}")
