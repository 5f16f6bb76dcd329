#!/usr/bin/env python3
"""The performance table from bench/window.sh's results and
bench/replay_figures.py's figures: every figure as min / median / max over
the runs, beside its goal, with mtPaint and GrafX2 where they have it.

usage: summary.py WINDOW_RESULTS [REPLAY_FIGURES]
"""

import json
import statistics
import sys


def mmm(values, fmt="{:.1f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "–"
    return " / ".join(fmt.format(v) for v in (min(values), statistics.median(values), max(values)))


def per_run(runs, key):
    return [r.get(key) for r in runs]


def lat(runs, pick):
    out = []
    for r in runs:
        ls = sorted(r.get("latency_ms") or [])
        if ls:
            out.append(pick(ls))
    return out


def median_of(ls):
    return statistics.median(ls)


def worst_of(ls):
    return ls[-1]


def main():
    runs = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
    replay = json.load(open(sys.argv[2])) if len(sys.argv) > 2 else {}
    by = {}
    for r in runs:
        by.setdefault(r["subject"], []).append(r)
    q, sheet, dialog = by.get("qzx main screen", []), by.get("qzx sheet editor", []), \
        by.get("qzx dialog", [])
    gl, mt, gx = by.get("qzx with SDL renderer", []), by.get("mtPaint", []), by.get("GrafX2", [])
    n = max(len(v) for v in by.values())

    def mem(rs):
        return mmm([r["peak_kib"] / 1024 for r in rs])

    def threads(rs):
        return mmm(per_run(rs, "threads"), "{:.0f}")

    def start(rs):
        return mmm(per_run(rs, "startup_ms"), "{:.0f}")

    rows = [
        ("key to changed picture, main screen: median, ms", "≤ 5",
         mmm(lat(q, median_of)), mmm(lat(gl, median_of)), mmm(lat(mt, median_of)),
         mmm(lat(gx, median_of))),
        ("key to changed picture, main screen: worst, ms", "≤ 14.3",
         mmm(lat(q, worst_of)), mmm(lat(gl, worst_of)), mmm(lat(mt, worst_of)),
         mmm(lat(gx, worst_of))),
        ("key to changed picture, colour dialog: median / worst, ms", "≤ 5 / ≤ 14.3",
         mmm(lat(dialog, median_of)) + " ; " + mmm(lat(dialog, worst_of)), "", "", ""),
        ("key to changed picture, sheet editor: median / worst, ms", "≤ 40 + 14.3",
         mmm(lat(sheet, median_of)) + " ; " + mmm(lat(sheet, worst_of)), "", "", ""),
        ("idle CPU, main screen, % of a core (20 s)", "≤ 0.2",
         mmm(per_run(q, "idle_cpu_pct"), "{:.2f}"), mmm(per_run(gl, "idle_cpu_pct"), "{:.2f}"),
         mmm(per_run(mt, "idle_cpu_pct"), "{:.2f}"), mmm(per_run(gx, "idle_cpu_pct"), "{:.2f}")),
        ("idle CPU, sheet editor / colour dialog, %", "≤ 0.2",
         mmm(per_run(sheet, "idle_cpu_pct"), "{:.2f}") + " ; " +
         mmm(per_run(dialog, "idle_cpu_pct"), "{:.2f}"), "", "", ""),
        ("CPU while a key is held (typematic), %", "< 15",
         mmm(per_run(q, "typematic_cpu_pct")), mmm(per_run(gl, "typematic_cpu_pct")),
         mmm(per_run(mt, "typematic_cpu_pct")), mmm(per_run(gx, "typematic_cpu_pct"))),
        ("peak memory, MiB", "≤ 30", mem(q), mem(gl), mem(mt), mem(gx)),
        ("threads", "", threads(q), threads(gl), threads(mt), threads(gx)),
        ("start-up to the first stable picture, ms (QZX: main screen, title skipped at once)",
         "< 100", start(q), start(gl), start(mt), start(gx)),
        ("qzx-replay, idle main screen, virtual s per wall s", "≥ 1000",
         mmm(replay.get("idle_ratio", []), "{:.0f}"), "", "", ""),
        ("qzx-replay, heavy script, virtual s per wall s", "≥ 1000",
         mmm(replay.get("heavy_ratio", []), "{:.0f}"), "", "", ""),
        ("save the sheet as .pcx / load a noisy PCX, ms of host time", "a few ms",
         mmm(replay.get("save_pcx_ms", [])) + " ; " + mmm(replay.get("load_noisy_pcx_ms", [])), "", "", ""),
    ]
    rec, rec_sheet = by.get("qzx main screen, recording", []), \
        by.get("qzx sheet editor, recording", [])
    if rec or rec_sheet:  # the same subjects while qzx --record writes the session
        rows += [
            ("recording: key to changed picture, main screen: median / worst, ms", "as without",
             mmm(lat(rec, median_of)) + " ; " + mmm(lat(rec, worst_of)), "", "", ""),
            ("recording: key to changed picture, sheet editor: median / worst, ms", "as without",
             mmm(lat(rec_sheet, median_of)) + " ; " + mmm(lat(rec_sheet, worst_of)), "", "", ""),
            ("recording: idle CPU, main screen / sheet editor, %", "as without",
             mmm(per_run(rec, "idle_cpu_pct"), "{:.2f}") + " ; " +
             mmm(per_run(rec_sheet, "idle_cpu_pct"), "{:.2f}"), "", "", ""),
            ("recording: CPU while a key is held, %", "as without",
             mmm(per_run(rec, "typematic_cpu_pct")), "", "", ""),
        ]
    lost = sum(1 for r in gl if r.get("window_replaced"))
    print(f"min / median / max of {n} runs")
    print()
    print("| figure | goal | QZX | QZX, SDL renderer | mtPaint | GrafX2 |")
    print("|---|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    print(f"SDL renderer: the window was replaced in {lost} of {len(gl)} runs.")


if __name__ == "__main__":
    main()
