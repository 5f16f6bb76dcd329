"""The exact round trips as a table; the .pcx and .qzx against the editor's
own saves (qzx-replay loads the sheet and saves it as .pcx and as .qzx under
another name). This ties the twin codecs: src/files/page_file.cpp and pcx.cpp
in the editor, src/formats/page_file.cpp and pcx.cpp in the converter."""

import os
import subprocess

from common import convert_ok, fail, qzx_bytes, read, sample_sheet, write


def editor_saves(replay, qzx_data, top):
    """The .pcx and the .qzx the editor's own saves write for the sheet in
    qzx_data, or (None, None)."""
    import scenario
    work = os.path.join(top, "editor")
    os.mkdir(work)
    write(os.path.join(work, scenario.FILE + ".qzx"), qzx_data)
    steps = scenario.second_run()
    leave = steps.index(("tap", "Esc"))
    # After the .pcx, a .qzx: the loaded name with a 2 added, Enter on ".qzx".
    steps[leave:leave] = [("tap", "S"), ("wait", 300), ("type", "2"), ("tap", "Enter"),
                          ("wait", 300), ("tap", "Enter"), ("wait", 1000)]
    script = os.path.join(top, "script.txt")
    with open(script, "w") as f:
        f.write(scenario.replay_script(steps, top))
    status = subprocess.run([replay, script], cwd=work, stdout=subprocess.DEVNULL,
                            timeout=100).returncode
    if status != 0:
        fail(f"qzx-replay: status {status}")
        return None, None
    saved = {entry.lower(): read(os.path.join(work, entry)) for entry in os.listdir(work)}
    pcx, qzx = saved.get(scenario.FILE + ".pcx"), saved.get(scenario.FILE + "2.qzx")
    if pcx is None or qzx is None:
        fail(f"the editor did not write both files: {os.listdir(work)}")
    return pcx, qzx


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
    theirs, editor_qzx = editor_saves(replay, read(sheet), top)
    row(".qzx -> .pcx identical to the editor's S", theirs is not None and
        read(p("ours.pcx")) == theirs)
    row(".qzx loaded and saved by the editor byte-identical", editor_qzx == read(sheet))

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
