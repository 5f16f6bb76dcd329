"""Hostile inputs and outputs: the size limits of every reader, outputs that
are devices, FIFOs, sockets, links, read-only or long names, names with a
newline, standard input and output, -q and --no-clobber."""

import os
import socket
import stat
import struct
import sys
import subprocess
import threading
import zlib

from common import convert_ok, fail, qzx_bytes, read, run, sample_sheet, write


def png_bytes(width, height, palette, rows):
    """An indexed 8-bit PNG made by hand: `palette` is a list of (r, g, b)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(c) for c in palette)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pcx_header_only(width, height):
    """A PCX whose header claims width x height, with no image data."""
    h = bytearray(128)
    h[0], h[1], h[2], h[3], h[65] = 0x0A, 5, 1, 8, 1
    struct.pack_into("<HHHH", h, 4, 0, 0, width - 1, height - 1)
    struct.pack_into("<H", h, 66, width)
    return bytes(h) + b"\x0c" + bytes(768)


def peak_kib(tool, *args):
    """The peak resident memory of one run of the tool, in KiB."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], capture_output=True, timeout=60)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    done = subprocess.run([sys.executable, "-c", probe, tool, *args], capture_output=True,
                          text=True, timeout=90)
    return int(done.stdout)


def expect(tool, args, status, message, what):
    got, out, err = run(tool, *args)
    if got != status or message not in err:
        fail(f"{what}: status {got}, stderr {err.strip()!r}; expected {status} and {message!r}")
    return got, out, err


def part_hostile(tool, _replay, top):
    p = lambda name: os.path.join(top, name)  # noqa: E731
    pixels, palette = sample_sheet(7)
    write(p("s.qzx"), qzx_bytes(pixels, palette))
    convert_ok(tool, p("s.qzx"), p("want.png"))
    want = read(p("want.png"))

    # Size limits, checked before anything of the claimed size is allocated.
    write(p("huge.pcx"), pcx_header_only(65535, 65535))
    write(p("tall.pcx"), pcx_header_only(4097, 4097))
    write(p("wide.png"), png_bytes(8193, 1, [(0, 0, 0)], [bytes(8193)]))
    write(p("many.png"), png_bytes(4097, 4097, [(0, 0, 0)], [bytes(4097)] * 4097))
    for name, size in (("huge.pcx", "65535x65535"), ("tall.pcx", "4097x4097"),
                       ("wide.png", "8193x1"), ("many.png", "4097x4097")):
        kind = name.split(".")[1].upper()
        expect(tool, ["--rect", "0,0,8,8", p(name), p("x.png")], 1,
               f"{name}: {kind} of {size} pixels is over the limit of 8192 pixels a side and "
               "16 M pixels", f"the limit for {name}")
    if os.path.exists(p("x.png")):
        fail("a picture over the limits wrote an output")

    # Text inputs are parsed as they are read: 16 MB of newlines takes about
    # its own size, not a line record each (once 1 GB), whatever the format.
    newlines = b"\n" * (16 << 20)
    for name, head, message in (("n.hex", b"", "hex palette without colours"),
                                ("n.gpl", b"GIMP Palette\n", "GIMP palette without colours"),
                                ("n.pal", b"JASC-PAL\n0100\n", "JASC palette line 3"),
                                ("n.bdf", b"STARTFONT 2.1\n", "without FONTBOUNDINGBOX")):
        write(p(name), head + newlines)
        peak = peak_kib(tool, p(name), p("x.qzx"))
        if peak > 128 << 10:
            fail(f"{name}: 16 MB of newlines peaked at {peak >> 10} MB")
        expect(tool, [p(name), p("x.qzx")], 1, message, f"{name} of newlines")
        os.remove(p(name))
    # A message quotes at most the start of a long bad line.
    write(p("long.hex"), b"ff0000\n" + b"z" * (1 << 20) + b"\n")
    _, _, err = expect(tool, ["--palette", p("long.hex"), p("s.qzx"), p("x.png")], 1,
                       "hex palette line 2: expected RRGGBB, not 'zzz", "a long bad line")
    if len(err) > 400:
        fail(f"a 1 MB bad line gave a message of {len(err)} characters")

    # An indexed PNG with a pixel past its palette: a warning, or refused with --strict.
    write(p("past.png"), png_bytes(4, 1, [(0, 0, 0), (255, 255, 255)], [[0, 1, 9, 9]]))
    expect(tool, [p("past.png"), p("past.qzx")], 0,
           "warning: 2 pixels use colours past the PNG's palette of 2 entries", "past the palette")
    os.remove(p("past.qzx"))
    expect(tool, ["--strict", p("past.png"), p("past.qzx")], 1, "past the PNG's palette",
           "past the palette, --strict")
    if os.path.exists(p("past.qzx")):
        fail("--strict: a PNG with pixels past its palette was written")

    # A character device is written as it is, never replaced by a file.
    convert_ok(tool, "--to", "png", p("s.qzx"), "/dev/null")
    if not stat.S_ISCHR(os.stat("/dev/null").st_mode):
        fail("/dev/null is no longer a character device")
    # A FIFO gets the bytes and stays a FIFO.
    os.mkfifo(p("fifo.png"))
    got = []
    reader = threading.Thread(target=lambda: got.append(read(p("fifo.png"))), daemon=True)
    reader.start()
    convert_ok(tool, p("s.qzx"), p("fifo.png"))
    reader.join(timeout=30)
    if got != [want] or not stat.S_ISFIFO(os.lstat(p("fifo.png")).st_mode):
        fail("a FIFO output was not written as it is")
    # A socket is refused and stays.
    sock = socket.socket(socket.AF_UNIX)
    sock.bind(p("sock.png"))
    expect(tool, [p("s.qzx"), p("sock.png")], 1, "sock.png is a socket: not written",
           "a socket output")
    if not stat.S_ISSOCK(os.lstat(p("sock.png")).st_mode):
        fail("a socket output was replaced")
    sock.close()

    # A symbolic link is written through to its target, also a target yet to be made.
    os.mkdir(p("real"))
    write(p("real/t.png"), b"old")
    os.symlink("real/t.png", p("link.png"))
    os.symlink(p("real/new.png"), p("dangling.png"))
    for link, target in (("link.png", "real/t.png"), ("dangling.png", "real/new.png")):
        convert_ok(tool, p("s.qzx"), p(link))
        if not os.path.islink(p(link)) or read(p(target)) != want:
            fail(f"the symbolic link {link} was not written through to {target}")
    # Replacing keeps the permission bits; a read-only output needs --force.
    write(p("mode.png"), b"old")
    os.chmod(p("mode.png"), 0o640)
    convert_ok(tool, p("s.qzx"), p("mode.png"))
    if stat.S_IMODE(os.stat(p("mode.png")).st_mode) != 0o640 or read(p("mode.png")) != want:
        fail(f"replacing changed the mode to {oct(os.stat(p('mode.png')).st_mode)}")
    write(p("ro.png"), b"old")
    os.chmod(p("ro.png"), 0o444)
    expect(tool, [p("s.qzx"), p("ro.png")], 1, "ro.png is read-only (--force replaces it)",
           "a read-only output")
    if read(p("ro.png")) != b"old":
        fail("a read-only output was replaced without --force")
    convert_ok(tool, "--force", p("s.qzx"), p("ro.png"))
    if read(p("ro.png")) != want or stat.S_IMODE(os.stat(p("ro.png")).st_mode) != 0o444:
        fail("--force did not replace the read-only output keeping its mode")

    # A 254-character name, and a name with a newline kept on one line of stderr.
    long_name = p("l" * 250 + ".png")
    convert_ok(tool, p("s.qzx"), long_name)
    if read(long_name) != want:
        fail("a 254-character output name was not written")
    _, _, err = expect(tool, [p("no\nsuch.png"), p("x.qzx")], 1, "no\\nsuch.png'",
                       "a name with a newline")
    if len(err.strip().splitlines()) != 1:
        fail(f"a name with a newline split the message: {err!r}")

    # Standard input and output.
    sheet = read(p("s.qzx"))
    piped = subprocess.run([tool, "--from", "qzx", "--to", "png", "-", "-"], input=sheet,
                           capture_output=True, timeout=60)
    if piped.returncode != 0 or piped.stdout != want:
        fail(f"- to -: status {piped.returncode}, {piped.stderr!r}")
    expect(tool, ["-", p("x.png")], 2, "needs --from FORMAT", "- without --from")

    # -q: no warnings, no summary; errors still shown.
    write(p("odd.pal"), b"JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n")
    status, _, err = run(tool, "-q", p("odd.pal"), p("odd.gpl"))
    if status != 0 or err:
        fail(f"-q: status {status}, stderr {err!r}")
    os.mkdir(p("out"))
    status, _, err = run(tool, "-q", "--to", "png", "-d", p("out"), p("s.qzx"), p("gone.qzx"))
    if status != 1 or "converted" in err or "gone.qzx: cannot open" not in err:
        fail(f"-q batch: status {status}, stderr {err!r}")

    # --no-clobber: an existing output is kept, the run succeeds and says so.
    write(p("kept.png"), b"old")
    expect(tool, ["-n", p("s.qzx"), p("kept.png")], 0, "kept.png exists: not replaced",
           "--no-clobber")
    if read(p("kept.png")) != b"old":
        fail("--no-clobber replaced an output")
    convert_ok(tool, "--no-clobber", p("s.qzx"), p("fresh.png"))
    if read(p("fresh.png")) != want:
        fail("--no-clobber did not write a new output")
    _, _, err = expect(tool, ["-n", "--to", "png", "-d", p("out"), p("s.qzx")], 0,
                       "0 of 1 files converted, 1 kept", "--no-clobber batch")
    for entry in os.listdir(top) + os.listdir(p("out")) + os.listdir(p("real")):
        if entry.startswith("."):
            fail(f"a temporary file was left: {entry}")
