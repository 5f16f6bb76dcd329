#!/usr/bin/env python3
"""Benchmark of qzx-convert (not a test): sheets per second for .pcx -> .png
and .png -> .qzx, one process per file and in batch on 1 to all cores, side
by side with ImageMagick's convert on the same files (.pcx -> .png, and
.png -> .pcx for the second, as it cannot write .qzx).

usage: bench/convert.py BUILD_DIR [RUNS] [DIR]
       (or: cmake --build BUILD --target bench_convert)
Prints min / median / max of RUNS runs (default 5) of each figure; a batch
writes into an empty folder each time (replacing files on ext4 starts a
write-back of each new file at its rename, which a fresh export does not pay). The files
live in a fresh folder in DIR (default: the system's temporary directory);
give a tmpfs such as /dev/shm to see the conversions without the disk's
directory locking.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PER_FILE = 60     # files in a run of one process per file
BATCH = 3000      # files in a batch run


def sheet(seed, art):
    """A sheet as drawings look: one of the editor's own pictures (glyph sheet,
    title) recoloured, with a few filled shapes on it."""
    rnd = random.Random(seed)
    base = art[seed % len(art)]
    px = bytearray(base[780 + (x % 4) * 16000 + (i // 320) * 80 + x // 4]
                   for i in range(64000) for x in (i % 320,))
    shift = rnd.randrange(1, 200)
    px = bytearray((c + shift) % 256 if c else 0 for c in px)
    for _ in range(6):
        x, y, w, h = rnd.randrange(300), rnd.randrange(180), rnd.randrange(4, 40), rnd.randrange(4, 30)
        colour = rnd.randrange(256)
        for yy in range(y, min(200, y + h)):
            px[yy * 320 + x:yy * 320 + min(320, x + w)] = bytes([colour]) * (min(320, x + w) - x)
    planes = bytearray()
    for p in range(4):
        for k in range(16000):
            planes.append(px[(k // 80) * 320 + 4 * (k % 80) + p])
    return b"QZX3.1 File\x1a" + bytes(rnd.randrange(64) for _ in range(768)) + bytes(planes)


def timed(command, runs, fresh=None):
    """Wall seconds of each run of a shell command; `fresh` is a directory
    emptied before each run."""
    out = []
    for _ in range(runs):
        if fresh:
            shutil.rmtree(fresh)
            os.mkdir(fresh)
        os.sync()  # earlier runs' writes are not flushed during this one
        start = time.perf_counter()
        subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        out.append(time.perf_counter() - start)
    return out


def row(name, files, seconds):
    rates = sorted(files / s for s in seconds)
    print(f"| {name} | {rates[0]:.0f} | {statistics.median(rates):.0f} | {rates[-1]:.0f} |")
    return statistics.median(rates)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    where = sys.argv[3] if len(sys.argv) > 3 else None
    tool = os.path.join(build, "qzx-convert")
    magick = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else shutil.which("convert")
    cores = os.cpu_count()
    with tempfile.TemporaryDirectory(dir=where) as top:
        src, out = os.path.join(top, "src"), os.path.join(top, "out")
        os.mkdir(src)
        os.mkdir(out)
        art = []
        for name in ("QZX31.FNT", "QZX31TIT.FNT"):
            with open(os.path.join(build, "fonts", name), "rb") as f:
                art.append(f.read())
        for k in range(64):
            with open(os.path.join(src, f"s{k}.qzx"), "wb") as f:
                f.write(sheet(k, art))
        # The batch set: copies of the 64 sheets under their own names.
        for k in range(64, BATCH):
            os.link(os.path.join(src, f"s{k % 64}.qzx"), os.path.join(src, f"s{k}.qzx"))
        qzx = [os.path.join(src, f"s{k}.qzx") for k in range(BATCH)]
        subprocess.run([tool, "--to", "pcx", "-d", src, *qzx], check=True, stderr=subprocess.DEVNULL)
        subprocess.run([tool, "--to", "png", "-d", src, *qzx], check=True, stderr=subprocess.DEVNULL)
        few = " ".join(f"s{k}" for k in range(PER_FILE))

        print(f"{cores} cores; files in {top}; {runs} runs of each; sheets per second\n")
        print("| conversion | min | median | max |")
        print("|---|---|---|---|")
        for frm, to, im_to in (("pcx", "png", "png"), ("png", "qzx", "pcx")):
            loop = f"cd {src}; for f in {few}; do {{}} $f.{frm} {out}/$f.{{}}; done"
            ours = row(f".{frm} -> .{to}, qzx-convert, one process per file", PER_FILE,
                       timed(loop.format(tool, to), runs))
            if magick:
                theirs = row(f".{frm} -> .{im_to}, ImageMagick convert, one process per file",
                             PER_FILE, timed(loop.format(magick, im_to), runs))
                print(f"| ratio qzx-convert / ImageMagick (medians) | | {ours / theirs:.1f}x | |")
            files = " ".join(f"s{k}.{frm}" for k in range(BATCH))
            one = None
            for jobs in sorted({1, 2, 4, 8, cores}):
                if jobs > cores:
                    continue
                rate = row(f".{frm} -> .{to}, qzx-convert batch, {jobs} jobs", BATCH,
                           timed(f"cd {src}; {tool} --to {to} -d {out} -j {jobs} {files}", runs, out))
                one = one or rate
                if jobs > 1:
                    print(f"| speed-up with {jobs} jobs (medians) | | {rate / one:.1f}x | |")


if __name__ == "__main__":
    main()
