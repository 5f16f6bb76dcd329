#!/usr/bin/env python3
"""Runs the differential cases through a qzx-replay and lists what came out:
each script's exit status and output, and a SHA-256 of every shot, dump and
file left in the editor's directory. Compares the list with a golden one, or
writes it.

usage: run.py --replay QZX_REPLAY --fonts DIR --shim LIB [--runner CMD] (--check | --write) GOLDEN

--runner runs the program through CMD (wine for the Windows build; the shim is
preloaded into it, which reports the same free space to the program).
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402

# The editor's directory lies this deep under the temporary folder, so that
# the path the load dialog shows (its last 23 characters) and the folders a
# random walk can reach are the same on every machine.
NEST = ["DIFF1", "DIFF2", "DIFF3", "DIFF4", "DIFF5", "DIFF6", "WORK"]


def rle_pcx(width, height, pixels, palette):
    """A 256-colour PCX file: header, run-length rows, palette."""
    head = bytearray(128)
    head[0:4] = bytes([10, 5, 1, 8])
    head[8:12] = (width - 1).to_bytes(2, "little") + (height - 1).to_bytes(2, "little")
    head[65] = 1
    head[66:68] = width.to_bytes(2, "little")
    head[68] = 1
    body = bytearray()
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 63 and row[x + run] == row[x]:
                run += 1
            if run > 1 or row[x] >= 0xC0:
                body += bytes([0xC0 | run, row[x]])
            else:
                body.append(row[x])
            x += run
    return bytes(head) + bytes(body) + b"\x0c" + bytes(palette)


def noise(n, seed):
    out, state = bytearray(n), seed
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out[i] = (state >> 16) & 0xFF
    return bytes(out)


def make_fixtures(work):
    os.makedirs(os.path.join(work, "sub"))
    os.makedirs(os.path.join(work, "long directory name"))
    files = {
        "noisy.pcx": rle_pcx(320, 200, noise(64000, 7), noise(768, 3)),
        "stripes.pcx": rle_pcx(320, 200, bytes((x // 8) % 256 for x in range(64000)),
                               bytes(i % 256 for i in range(768))),
        "damaged.qzx": b"x" * 40000,
        "short.pcx": b"\x0a\x05\x01\x08" + b"\xc5" * 200,
        "long file name.pcx": b"\xff" * 3000,
        "sheet.qzx": b"\x07" * 64780,
    }
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:32]


def run_case(name, scripts, args, top):
    lines = []
    work = os.path.join(top, name, *NEST)
    make_fixtures(work)
    env = dict(os.environ, LD_PRELOAD=args.shim,
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    for i, script in enumerate(scripts):
        out = os.path.join(top, name, f"out{i}")
        os.mkdir(out)
        path = os.path.join(top, name, f"script{i}.txt")
        with open(path, "w") as f:
            f.write("\n".join(script).replace("@OUT@", out) + "\n")
        proc = subprocess.run(args.runner + [args.replay, "--font-dir", args.fonts, path],
                              cwd=work, env=env, capture_output=True, timeout=600)
        lines.append(f"{name} {i} status {proc.returncode}")
        lines.append(f"{name} {i} output {hashlib.sha256(proc.stdout).hexdigest()[:32]}")
        for f in sorted(os.listdir(out)):
            lines.append(f"{name} {i} {f} {sha(os.path.join(out, f))}")
        for root, dirs, files in os.walk(work):
            dirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(root, f), work)
                lines.append(f"{name} {i} file:{rel} {sha(os.path.join(root, f))}")
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--replay", required=True)
    p.add_argument("--fonts", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--runner", default="")
    mode = p.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check")
    mode.add_argument("--write")
    args = p.parse_args()
    args.replay, args.shim = os.path.abspath(args.replay), os.path.abspath(args.shim)
    args.fonts = os.path.abspath(args.fonts)
    args.runner = args.runner.split()
    if not os.path.isfile(args.shim):
        sys.exit(f"no shim library at {args.shim}")
    lines = []
    with tempfile.TemporaryDirectory() as top:
        for name, scripts in cases.cases().items():
            lines += run_case(name, scripts, args, top)
    if args.write:
        with open(args.write, "w") as f:
            f.write("\n".join(lines) + "\n")
        print(f"wrote {len(lines)} lines to {args.write}")
        return 0
    want = open(args.check).read().splitlines()
    if lines == want:
        print(f"{len(lines)} outputs as before")
        return 0
    gone, new = set(want) - set(lines), set(lines) - set(want)
    for line in want:
        if line in gone:
            print("expected:", line)
    for line in lines:
        if line in new:
            print("got:     ", line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
