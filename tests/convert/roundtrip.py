"""The exact round trips as a table; the .pcx against the editor's own save
(qzx-replay loads the sheet and saves it as .pcx)."""

import os
import subprocess

from common import convert_ok, fail, qzx_bytes, read, sample_sheet, write


def editor_pcx(replay, qzx_data, top):
    """The .pcx the editor's own save writes for the sheet in qzx_data."""
    import scenario
    work = os.path.join(top, "editor")
    os.mkdir(work)
    write(os.path.join(work, scenario.FILE + ".qzx"), qzx_data)
    script = os.path.join(top, "script.txt")
    with open(script, "w") as f:
        f.write(scenario.replay_script(scenario.second_run(), top))
    status = subprocess.run([replay, script], cwd=work, stdout=subprocess.DEVNULL,
                            timeout=100).returncode
    if status != 0:
        fail(f"qzx-replay: status {status}")
        return None
    for entry in os.listdir(work):
        if entry.lower() == scenario.FILE + ".pcx":
            return read(os.path.join(work, entry))
    fail(f"the editor wrote no .pcx: {os.listdir(work)}")
    return None


def part_roundtrip(tool, replay, top):
    pixels, palette = sample_sheet()
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    rows = []

    def row(name, ok):
        rows.append((name, ok))
        if not ok:
            fail(f"round trip {name} is not exact")

    p = lambda name: os.path.join(top, name)  # noqa: E731
    convert_ok(tool, sheet, p("a.png"))
    convert_ok(tool, p("a.png"), p("a.qzx"))
    row(".qzx -> .png -> .qzx byte-identical", read(p("a.qzx")) == read(sheet))

    convert_ok(tool, sheet, p("ours.pcx"))
    theirs = editor_pcx(replay, read(sheet), top)
    row(".qzx -> .pcx identical to the editor's S", theirs is not None and
        read(p("ours.pcx")) == theirs)

    if theirs is not None:
        write(p("editor.pcx"), theirs)
        convert_ok(tool, p("editor.pcx"), p("b.qzx"))
        convert_ok(tool, p("b.qzx"), p("b.pcx"))
        row(".pcx -> .qzx -> .pcx byte-identical", read(p("b.pcx")) == theirs)
        row(".pcx (editor's) -> .qzx gives the sheet", read(p("b.qzx")) == read(sheet))

    convert_ok(tool, sheet, p("a.gif"))
    convert_ok(tool, sheet, p("a.bin"))
    row(".qzx -> .bin (linear) is the sheet's pixels", read(p("a.bin")) == pixels)
    convert_ok(tool, "--layout", "planar", sheet, p("planar.bin"))
    row(".qzx -> .bin (planar) is the file's four planes", read(p("planar.bin")) ==
        read(sheet)[780:])

    # Palettes through each format, and through all of them in turn.
    convert_ok(tool, sheet, p("raw.pal"))
    row(".qzx -> raw .pal is the 6-bit palette", read(p("raw.pal")) == palette)
    for fmt, name in (("pal", "r.pal"), ("jasc", "j.pal"), ("gpl", "g.gpl")):
        convert_ok(tool, "--to", fmt, sheet, p(name))
        convert_ok(tool, p(name), p(name + ".back.pal"))
        row(f".qzx -> {fmt} -> raw .pal", read(p(name + ".back.pal")) == palette)
    convert_ok(tool, p("r.pal"), p("c1.gpl"))
    convert_ok(tool, p("c1.gpl"), "--to", "jasc", p("c2.pal"))
    convert_ok(tool, p("c2.pal"), p("c3.gpl"))
    convert_ok(tool, p("c3.gpl"), p("c4.pal"))
    row("raw .pal -> .gpl -> JASC -> .gpl -> raw .pal", read(p("c4.pal")) == palette)
    row("JASC written is read as JASC by content", read(p("c2.pal")).startswith(b"JASC-PAL\r\n"))

    # A region and cells as a strip keep their pixels.
    convert_ok(tool, "--rect", "3,5,40,20", sheet, p("r.png"))
    convert_ok(tool, p("r.png"), p("r.bin"))
    want = bytearray(64000)
    for y in range(20):
        want[y * 320:y * 320 + 40] = pixels[(5 + y) * 320 + 3:(5 + y) * 320 + 43]
    row("--rect -> .png -> sheet at the top left", read(p("r.bin")) == bytes(want))

    width = max(len(r[0]) for r in rows)
    print("round trip".ljust(width), "| exact")
    for name, ok in rows:
        print(name.ljust(width), "|", "yes" if ok else "NO")
