#!/usr/bin/env python3
"""The typical piece of work end to end, headless: two runs of qzx-replay in
one fresh directory. The first draws a glyph, stamps and marks it on the
sheet, previews the marks and saves the sheet as .qzx; the second loads that
file and exports it as .pcx. Checks the sheet and palette of both runs and
reads the PCX back with Pillow and ImageMagick.

usage: typical_work.py QZX_REPLAY
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenario  # noqa: E402


def run_replay(replay, steps, work, out):
    """Runs the steps in `work` as the current directory; returns the exit status."""
    script = os.path.join(out, "script.txt")
    with open(script, "w") as f:
        f.write(scenario.replay_script(steps, out))
    return subprocess.run([replay, script], cwd=work, stdout=subprocess.DEVNULL,
                          timeout=240).returncode


def find_file(directory, name):
    """The host file that DOS opens as `name` (names match without regard to case)."""
    for entry in os.listdir(directory):
        if entry.lower() == name.lower():
            return os.path.join(directory, entry)
    return None


def check_pcx(path, sheet, dac, fail):
    """The PCX file read by two independent readers shows `sheet` in `dac` x 4."""
    from PIL import Image
    img = Image.open(path)
    if img.size != (320, 200) or img.mode != "P":
        fail(f"Pillow reads {path} as {img.mode} {img.size}")
        return
    if img.tobytes() != sheet:
        fail("Pillow: the PCX pixels are not the sheet's colour indices")
    if bytes(img.getpalette()[:768]) != bytes(v * 4 for v in dac):
        fail("Pillow: the PCX palette is not the DAC palette times 4")
    if shutil.which("convert"):
        rgb = subprocess.run(["convert", path, "rgb:-"], check=True,
                             capture_output=True).stdout
        want = bytes(dac[c * 3 + k] * 4 for c in sheet for k in range(3))
        if rgb != want:
            fail("ImageMagick: the PCX colours are not the sheet's through the palette x 4")


def main():
    replay = os.path.abspath(sys.argv[1])
    failures = []
    fail = failures.append
    with tempfile.TemporaryDirectory() as top:
        work = os.path.join(top, "work")  # the editor's directory: only its own files
        out = os.path.join(top, "out")
        os.mkdir(work)
        os.mkdir(out)

        status = run_replay(replay, scenario.first_run(), work, out)
        if status != 0:
            sys.exit(f"first run: exit status {status}, expected 0 (Alt+X without a question)")
        _, start_dac = scenario.read_dump(os.path.join(out, "start.dump"))
        pages, dac = scenario.read_dump(os.path.join(out, "first.dump"))
        if pages[1] != scenario.expected_sheet():
            bad = [i for i in range(64000) if pages[1][i] != scenario.expected_sheet()[i]]
            fail(f"first run: sheet differs at {len(bad)} pixels, first at "
                 f"({bad[0] % 320}, {bad[0] // 320})")
        if dac != scenario.expected_dac(start_dac):
            fail("first run: palette is not the start palette with colour 4 changed")
        scenario.check_shots(scenario.png_rgb(os.path.join(out, "sheet.png"))[2],
                             scenario.png_rgb(os.path.join(out, "anim.png"))[2], fail)
        qzx = find_file(work, scenario.FILE + ".qzx")
        if not qzx:
            sys.exit(f"first run: no {scenario.FILE}.qzx in {sorted(os.listdir(work))}")
        data = open(qzx, "rb").read()
        if len(data) != 64780 or data[:12] != b"QZX3.1 File\x1a":
            fail(f"{qzx}: {len(data)} bytes, magic {data[:12]!r}")

        status = run_replay(replay, scenario.second_run(), work, out)
        if status != 0:
            sys.exit(f"second run: exit status {status}, expected 0")
        pages2, dac2 = scenario.read_dump(os.path.join(out, "second.dump"))
        if pages2[1] != pages[1]:
            fail("second run: the loaded sheet differs from the saved one")
        if dac2 != dac:
            fail("second run: the loaded palette differs from the saved one")
        pcx = find_file(work, scenario.FILE + ".pcx")
        if not pcx:
            sys.exit(f"second run: no {scenario.FILE}.pcx in {sorted(os.listdir(work))}")
        check_pcx(pcx, pages[1], dac, fail)

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
