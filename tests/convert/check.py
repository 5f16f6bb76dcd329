#!/usr/bin/env python3
"""qzx-convert as a whole program, one part per call:

  check.py roundtrip|oracles|c_output|refusals QZX_CONVERT QZX_REPLAY

roundtrip  the exact round trips as a table, the .pcx against the editor's own
           save (qzx-replay loads the sheet and saves it as .pcx)
oracles    Pillow and ImageMagick read our PNG, GIF and PCX; PNGs they write
           read as expected
c_output   the C output compiles as C99 and as C++; a tiny program prints the
           same pixels, mask and palette
refusals   every refusal: its exit status and message, and nothing written
fonts      .fnt, PSF and BDF round trips; Pillow, bdftopcf, kbd and a PSF reader
palettes   --palette from .hex, .act, JASC, GIMP and PNG; --remap; line numbers
nasm       the NASM output assembles to the bytes of --to bin
tiles      tile maps: TMX, its tile set, tmxrasterizer, CSV and C maps
tiles_in   TMX and CSV maps read back; maps from the layout against tmxrasterizer
watch      --watch with the editor's save, renames, a slow writer; inotify and polling
lbm        LBM/BBM and ILBM: ilbmtoppm, ppmtoilbm, CRNG, --cycle into a GIF
aseprite   Aseprite sprites made from the layout, read by npm's ase-parser
hostile    size limits, outputs that are devices, links, read-only or odd names,
           standard input and output, -q and --no-clobber
"""

import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import common  # noqa: E402
from aseprite import part_aseprite  # noqa: E402
from c_output import part_c_output  # noqa: E402
from fonts import part_fonts  # noqa: E402
from hostile import part_hostile  # noqa: E402
from lbm import part_lbm  # noqa: E402
from nasm import part_nasm  # noqa: E402
from oracles import part_oracles  # noqa: E402
from palettes import part_palettes  # noqa: E402
from refusals import part_refusals  # noqa: E402
from roundtrip import part_roundtrip  # noqa: E402
from tiles import part_tiles  # noqa: E402
from tiles_in import part_tiles_in  # noqa: E402
from watch import part_watch  # noqa: E402


def main():
    part, tool, replay = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    parts = {"roundtrip": part_roundtrip, "oracles": part_oracles, "c_output": part_c_output,
             "refusals": part_refusals, "hostile": part_hostile,
             "fonts": part_fonts, "palettes": part_palettes,
             "nasm": part_nasm, "tiles": part_tiles,
             "watch": part_watch, "lbm": part_lbm, "aseprite": part_aseprite,
             "tiles_in": part_tiles_in}
    with tempfile.TemporaryDirectory() as top:
        parts[part](tool, replay, top)
    for f in common.FAILURES:
        print("FAIL:", f)
    sys.exit(1 if common.FAILURES else 0)


if __name__ == "__main__":
    main()
