"""Helpers of the qzx-convert checks: running the program, sample sheets,
page image bytes, failures collected for the end."""

import random
import subprocess

FAILURES = []


def fail(what):
    FAILURES.append(what)


def to_eight(v):
    return (v * 255 + 31) // 63


def run(tool, *args, cwd=None):
    p = subprocess.run([tool, *map(str, args)], capture_output=True, text=True, cwd=cwd,
                       timeout=60)
    return p.returncode, p.stdout, p.stderr


def sample_sheet(seed=1):
    """A sheet with runs of every length, lone pixels of every colour and a
    palette of every 6-bit value."""
    rnd = random.Random(seed)
    pixels = bytearray()
    while len(pixels) < 64000:
        n = rnd.choice([1, 1, 1, 2, 3, 62, 63, 64, 65, 130, 320])
        pixels += bytes([rnd.randrange(256)]) * n
    palette = bytes(rnd.randrange(64) for _ in range(768))
    return bytes(pixels[:64000]), palette


def qzx_bytes(pixels, palette):
    planes = bytearray()
    for p in range(4):
        for k in range(16000):
            planes.append(pixels[(k // 80) * 320 + 4 * (k % 80) + p])
    return b"QZX3.1 File\x1a" + palette + bytes(planes)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def convert_ok(tool, *args):
    status, out, err = run(tool, *args)
    if status != 0:
        fail(f"qzx-convert {' '.join(map(str, args))}: status {status}: {err.strip()}")
    return out, err


def expect_refusals(tool, cases):
    """Each (args, status, message): the run ends with the status and the
    message on stderr, and writes nothing to its last argument."""
    import os
    for args, status, message in cases:
        got, _, err = run(tool, *args)
        if got != status or message not in err:
            fail(f"qzx-convert {' '.join(args)}: status {got}, {err.strip()!r}; "
                 f"expected {status} and {message!r}")
        if os.path.exists(args[-1]):
            fail(f"qzx-convert {' '.join(args)}: wrote {args[-1]}")
            os.remove(args[-1])
