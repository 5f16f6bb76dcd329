#!/usr/bin/env python3
"""The Windows programs under wine beside the native ones:

  check.py convert WINDOWS_DIR NATIVE_BUILD   round trips of qzx-convert.exe equal
                                              to the native qzx-convert's
  check.py qzxini WINDOWS_DIR NATIVE_BUILD    qzxini.exe shows and sets the font
                                              directory stored in qzx.exe
  check.py drives WINDOWS_DIR NATIVE_BUILD    the DOS disk on Windows: drive letters,
                                              current directories, aliases, binary files
  check.py options WINDOWS_DIR NATIVE_BUILD   --help and --version of the four programs,
                                              their icon, version information and manifest
  check.py names WINDOWS_DIR NATIVE_BUILD     names of any letters: the programs in a folder
                                              with blanks and letters outside ASCII,
                                              qzx-replay.exe's script and shots there,
                                              qzx-convert.exe's batches and *.pcx

Paths are given to the Windows programs as Windows paths (drive letter,
backslashes), as a person on Windows types them."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "convert"))
from common import qzx_bytes, read, sample_sheet, write  # noqa: E402

WINE = os.environ.get("WINE", "wine64")
FAILURES = []


def fail(what):
    FAILURES.append(what)
    print("FAIL:", what)


def windows_path(path):
    """The path as a Windows program under wine names it (Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(program, *args, cwd=None):
    p = subprocess.run([WINE, program, *args], capture_output=True, cwd=cwd, timeout=120)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


def check_convert(win, native, top):
    tool, exe = os.path.join(native, "qzx-convert"), os.path.join(win, "qzx-convert.exe")
    pixels, palette = sample_sheet()
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    steps = [  # input, output (names under each side's folder)
        ("sheet.qzx", "a.png"), ("a.png", "a.qzx"), ("sheet.qzx", "a.pcx"),
        ("a.pcx", "b.qzx"), ("sheet.qzx", "a.h"), ("sheet.qzx", "a.gif"),
    ]
    for side in ("linux", "windows"):
        os.mkdir(os.path.join(top, side))
        shutil.copy(sheet, os.path.join(top, side, "sheet.qzx"))
    for src, dst in steps:
        lin = subprocess.run([tool, os.path.join(top, "linux", src),
                              os.path.join(top, "linux", dst)], capture_output=True)
        status, _, err = wine(exe, windows_path(os.path.join(top, "windows", src)),
                              windows_path(os.path.join(top, "windows", dst)))
        if lin.returncode != 0 or status != 0:
            fail(f"{src} -> {dst}: status {lin.returncode} (Linux), {status} (wine): {err}")
            continue
        a, b = read(os.path.join(top, "linux", dst)), read(os.path.join(top, "windows", dst))
        if a != b:
            fail(f"{src} -> {dst}: the outputs differ ({len(a)} and {len(b)} bytes)")
    for side in ("linux", "windows"):
        for name in ("a.qzx", "b.qzx"):
            if os.path.exists(os.path.join(top, side, name)) and \
                    read(os.path.join(top, side, name)) != read(sheet):
                fail(f"{side}: {name} is not the sheet it came from")
    # Replacing an existing output leaves no temporary file beside it.
    status, _, err = wine(exe, windows_path(sheet), windows_path(os.path.join(top, "windows",
                                                                             "a.png")))
    left = [f for f in os.listdir(os.path.join(top, "windows")) if f.startswith(".")]
    if status != 0 or left:
        fail(f"replacing a.png: status {status}, left behind {left}: {err}")
    # A batch into a folder.
    out = os.path.join(top, "batch")
    os.mkdir(out)
    status, _, err = wine(exe, "--to", "png", "-d", windows_path(out),
                          windows_path(os.path.join(top, "windows", "a.qzx")),
                          windows_path(os.path.join(top, "windows", "b.qzx")))
    if status != 0 or sorted(os.listdir(out)) != ["a.png", "b.png"]:
        fail(f"batch: status {status}, {os.listdir(out)}: {err}")
    elif read(os.path.join(out, "a.png")) != read(os.path.join(top, "linux", "a.png")):
        fail("batch: a.png differs from the Linux build's")
    # Standard output and input carry bytes (no text-mode line ends).
    piped = subprocess.run([WINE, exe, "--to", "png", windows_path(sheet), "-"],
                           capture_output=True, timeout=120)
    if piped.returncode != 0 or piped.stdout != read(os.path.join(top, "linux", "a.png")):
        fail(f"sheet -> standard output: status {piped.returncode}, {len(piped.stdout)} bytes")
    with open(os.path.join(top, "linux", "a.png"), "rb") as png:
        back = subprocess.run([WINE, exe, "--from", "png", "-",
                               windows_path(os.path.join(top, "piped.qzx"))],
                              stdin=png, capture_output=True, timeout=120)
    if back.returncode != 0 or read(os.path.join(top, "piped.qzx")) != read(sheet):
        fail(f"standard input -> .qzx: status {back.returncode}: {back.stderr!r}")
    print(f"qzx-convert.exe: {len(steps)} conversions, a replacement, a batch and standard "
          "input and output checked")


def check_qzxini(win, native, top):
    for f in ("qzx.exe", "qzxini.exe"):
        shutil.copy(os.path.join(win, f), top)
    status, out, _ = wine("qzxini.exe", cwd=top)
    if status != 0 or "Now Directory > C:\\LANG\\TC\\NG\\QZX31\\" not in out:
        fail(f"qzxini.exe shows: status {status}: {out!r}")
    # A directory with a drive letter, backslashes and a long name with a blank
    # and a letter outside ASCII, typed in other letters' case: stored as the
    # editor's DOS disk names it, once it holds the interface files.
    fonts = os.path.join(top, "Interface Filés")
    os.mkdir(fonts)
    typed = windows_path(fonts).lower()
    status, out, _ = wine("qzxini.exe", typed, cwd=top)
    if status != 1 or "Interface Files Not Found" not in out:
        fail(f"qzxini.exe took a directory without the interface files: status {status}: {out!r}")
    status, out, _ = wine("qzxini.exe", typed + "\\missing", cwd=top)
    if status != 1 or "Directory Not Found" not in out:
        fail(f"qzxini.exe took a missing directory: status {status}: {out!r}")
    for f in ("QZX31.FNT", "QZX31TIT.FNT"):
        shutil.copy(os.path.join(win, f), fonts)
    short = subprocess.run([os.path.join(native, "dos_short_path"), fonts],
                           capture_output=True, text=True).stdout.strip()
    want = "Z:" + short[2:] + "\\"
    status, out, _ = wine("qzxini.exe", typed, cwd=top)
    if status != 0 or "Change Complete" not in out:
        fail(f"qzxini.exe sets: status {status}: {out!r}")
    status, out, _ = wine("qzxini.exe", cwd=top)
    if f"Now Directory > {want}" not in out or " " in want:
        fail(f"qzxini.exe shows after setting: {out!r}, wanted {want}")
    before, after = read(os.path.join(win, "qzx.exe")), read(os.path.join(top, "qzx.exe"))
    changed = [i for i in range(len(before)) if before[i] != after[i]]
    if len(before) != len(after) or not changed or changed[-1] - changed[0] >= 128:
        fail("qzxini.exe changed more of qzx.exe than its font directory")
    os.chmod(os.path.join(top, "qzx.exe"), 0o444)
    status, out, _ = wine("qzxini.exe", typed, cwd=top)
    if status != 1 or "Read Only" not in out:
        fail(f"qzxini.exe on a read-only qzx.exe: status {status}: {out!r}")
    print(f"qzxini.exe: shows, sets (drive, backslashes, a long name: {want}), refuses a "
          "directory without the interface files and a read-only qzx.exe")


def check_options(win, native, top):
    """--help and --version of every program print where they were asked,
    qzx.exe's too, which has no console window of its own."""
    version = subprocess.run([os.path.join(native, "qzx-replay"), "--version"],
                             capture_output=True, text=True).stdout.split()[2]
    for name in ("qzx", "qzx-replay", "qzx-convert", "qzxini"):
        exe = os.path.join(win, name + ".exe")
        status, out, _ = wine(exe, "--version")
        if status != 0 or out.splitlines()[0].strip() != f"{name} (QZX) {version}":
            fail(f"{name}.exe --version: status {status}: {out!r}")
        status, out, _ = wine(exe, "--help")
        if status != 0 or "usage" not in out.lower():
            fail(f"{name}.exe --help: status {status}: {out[:80]!r}")
    for name in ("qzx", "qzx-replay", "qzx-convert", "qzxini"):
        exe = read(os.path.join(win, name + ".exe"))
        if (b"activeCodePage" not in exe or b"PerMonitorV2" not in exe or
                "FileDescription".encode("utf-16-le") not in exe or
                f"{name}.exe".encode("utf-16-le") not in exe):
            fail(f"{name}.exe has no manifest (UTF-8, DPI awareness) or version information")
    if b"\x89PNG" not in read(os.path.join(win, "qzx.exe")):
        fail("qzx.exe has no icon")
    status, _, err = wine(os.path.join(win, "qzx.exe"), "--bogus")
    if status != 2 or "unknown option" not in err:
        fail(f"qzx.exe --bogus: status {status}: {err!r}")
    print("--help and --version of the four programs")


def check_drives(win, native, top):
    """The DOS disk of the Windows build (dos_drives.exe, started on C:)."""
    exe = os.path.abspath(win + "-objects/tests/dos_drives.exe")
    start = os.path.join(os.environ["WINEPREFIX"], "drive_c", "qzxstart")
    shutil.rmtree(start, ignore_errors=True)
    os.mkdir(start)
    write(os.path.join(top, "my drawings.qzx"), b"old")
    short = subprocess.run([os.path.join(native, "dos_short_path"),
                            os.path.join(top, "my drawings.qzx")],
                           capture_output=True, text=True).stdout.strip()
    alias = short.rsplit("\\", 1)[-1]
    status, out, err = wine(exe, "QZXSTART", windows_path(top), alias, cwd=start)
    print(out, end="")
    if status != 0:
        fail(f"dos_drives.exe: status {status}: {err}")
    if read(os.path.join(top, "my drawings.qzx")) != b"a\r\nb\n\x1a\x00z\x00":
        fail("the long-named file was not replaced byte for byte")
    if sorted(os.listdir(top)) != ["REL.TXT", "my drawings.qzx"]:
        fail(f"the scratch folder holds {sorted(os.listdir(top))}")
    shutil.rmtree(start, ignore_errors=True)


def check_names(win, native, top):
    """The zip unpacked into a folder with blanks and letters outside ASCII:
    qzx-replay.exe reads its script and writes its shots there, qzx-convert.exe
    converts files of any name there."""
    folder = os.path.join(top, "Zoë Жук 3")
    os.mkdir(folder)
    for f in ("qzx-replay.exe", "qzx-convert.exe", "QZX31.FNT", "QZX31TIT.FNT"):
        shutil.copy(os.path.join(win, f), folder)
    script = os.path.join(folder, "script Zoë.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("wait 3000\ntap Enter\nwait 500\nshot shot Zoë.png\n")
    status, _, err = wine(os.path.join(folder, "qzx-replay.exe"), windows_path(script), cwd=folder)
    if status != 124 or not os.path.exists(os.path.join(folder, "shot Zoë.png")):
        fail(f"qzx-replay.exe in {folder}: status {status}, files {os.listdir(folder)}: {err}")
    # Files of any name, as a folder, on the command line and as *.pcx
    # (expanded as Windows programs do).
    pixels, palette = sample_sheet()
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    subprocess.run([os.path.join(native, "qzx-convert"), sheet, os.path.join(top, "a.pcx")],
                   check=True, capture_output=True)
    names = ["Zoë", "Жук", "日本", "two words"]
    inputs = os.path.join(folder, "in")
    os.mkdir(inputs)
    for n in names:
        shutil.copy(os.path.join(top, "a.pcx"), os.path.join(inputs, n + ".pcx"))
    want = sorted(n + ".png" for n in names)
    exe = os.path.join(folder, "qzx-convert.exe")
    for how, args in (("a folder", ["in"]), ("*.pcx", ["in\\*.pcx"]),
                      ("names given", ["in\\" + n + ".pcx" for n in names])):
        out = os.path.join(folder, "out " + how.replace("*", "star"))
        os.mkdir(out)
        status, _, err = wine(exe, "--to", "png", "-d", os.path.basename(out), *args, cwd=folder)
        if status != 0 or sorted(os.listdir(out)) != want:
            fail(f"qzx-convert.exe batch of {how}: status {status}, {sorted(os.listdir(out))}: {err}")
    print(f"names: qzx-replay.exe and qzx-convert.exe in 'Zoë Жук 3', batches of {names}")


def main():
    part, win, native = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    with tempfile.TemporaryDirectory() as top:
        {"convert": check_convert, "qzxini": check_qzxini, "drives": check_drives,
         "options": check_options, "names": check_names}[part](win, native, top)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
