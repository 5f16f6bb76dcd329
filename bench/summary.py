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

    def held_worst(rs):
        return [max(r["held_behind_ms"]) for r in rs if r.get("held_behind_ms")]

    def held_median(rs):
        return [statistics.median(r["held_behind_ms"]) for r in rs if r.get("held_behind_ms")]

    def cpu(rs, key):
        return mmm(per_run(rs, key), "{:.2f}")

    # QZX's main screen and sheet editor side by side, then the peers.
    def row(name, goal, f, subjects=(q, sheet, gl, mt, gx)):
        return (name, goal) + tuple(f(rs) if rs else "" for rs in subjects)

    rows = [
        row("key to changed picture: median, ms", "≤ mtPaint", lambda rs: mmm(lat(rs, median_of))),
        row("key to changed picture: worst, ms", "≤ mtPaint", lambda rs: mmm(lat(rs, worst_of))),
        row("held arrow (5 s): step behind its repeat, median, ms", "≤ 16.7",
            lambda rs: mmm(held_median(rs))),
        row("held arrow: step behind its repeat, worst, ms", "≤ 16.7",
            lambda rs: mmm(held_worst(rs))),
        row("held arrow: repeats with no step of their own", "0",
            lambda rs: mmm(per_run(rs, "held_unmatched"), "{:.0f}")),
        row("held arrow: changes after the key went up", "0",
            lambda rs: mmm(per_run(rs, "after_release"), "{:.0f}")),
        row("idle CPU, % of a core (20 s; sheet editor: stamp blinking)", "≤ 0.05",
            lambda rs: cpu(rs, "idle_cpu_pct")),
        row("CPU while a key is held (typematic), %", "< 15",
            lambda rs: mmm(per_run(rs, "typematic_cpu_pct"))),
        row("peak memory, MiB", "≤ 30", mem),
        row("threads", "", threads),
        row("start-up to the first stable picture, ms (QZX: title skipped at once)", "< 100",
            start, (q, [], gl, mt, gx)),
        ("key to changed picture, colour dialog: median / worst, ms", "≤ 5 / ≤ 14.3",
         mmm(lat(dialog, median_of)) + " ; " + mmm(lat(dialog, worst_of)), "", "", "", ""),
        ("qzx-replay, idle main screen, virtual s per wall s", "≥ 1000",
         mmm(replay.get("idle_ratio", []), "{:.0f}"), "", "", "", ""),
        ("qzx-replay, heavy script, virtual s per wall s", "≥ 1000",
         mmm(replay.get("heavy_ratio", []), "{:.0f}"), "", "", "", ""),
        ("save the sheet as .pcx / load a noisy PCX, ms of host time", "a few ms",
         mmm(replay.get("save_pcx_ms", [])) + " ; " + mmm(replay.get("load_noisy_pcx_ms", [])),
         "", "", "", ""),
    ]
    rec, rec_sheet = by.get("qzx main screen, recording", []), \
        by.get("qzx sheet editor, recording", [])
    if rec or rec_sheet:  # the same subjects while qzx --record writes the session
        both = (rec, rec_sheet, [], [], [])
        rows += [
            row("recording: key to changed picture: median, ms", "as without",
                lambda rs: mmm(lat(rs, median_of)), both),
            row("recording: key to changed picture: worst, ms", "as without",
                lambda rs: mmm(lat(rs, worst_of)), both),
            row("recording: held arrow, step behind its repeat, worst, ms", "≤ 16.7",
                lambda rs: mmm(held_worst(rs)), both),
            row("recording: held arrow, changes after the key went up", "0",
                lambda rs: mmm(per_run(rs, "after_release"), "{:.0f}"), both),
            row("recording: idle CPU, %", "as without", lambda rs: cpu(rs, "idle_cpu_pct"), both),
            row("recording: CPU while a key is held, %", "as without",
                lambda rs: mmm(per_run(rs, "typematic_cpu_pct")), both),
        ]
    lost = sum(1 for r in gl if r.get("window_replaced"))
    print(f"min / median / max of {n} runs")
    print()
    print("| figure | goal | QZX main screen | QZX sheet editor | QZX, SDL renderer | mtPaint |"
          " GrafX2 |")
    print("|---|---|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    print(f"SDL renderer: the window was replaced in {lost} of {len(gl)} runs.")


if __name__ == "__main__":
    main()
