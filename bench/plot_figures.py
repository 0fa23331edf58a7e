"""Draws the drawing families' figures from t3100_bench --t3100_figures=CSV:
time per figure against the pixels the figure sets, log-log, one panel per
family, one line each for the driver, cairo and the reference (pixman where
it draws the figure), so that the driver is seen between its peer and the
limit.

    /usr/bin/python3 bench/plot_figures.py FIGURES.csv OUT.png
"""
import csv
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PEERS = [("cairo", "#c0392b", "s"), ("pixman", "#8e44ad", "^"), ("driver", "#e08a00", "o"),
         ("reference", "#2c3e50", "v")]
SIZES = {"small": 0, "medium": 1, "full": 2}


def main(table, out):
    # (family, shape) -> peer -> [(px, ns, size)]
    series = defaultdict(lambda: defaultdict(list))
    with open(table, newline="") as f:
        for row in csv.DictReader(f):
            key = (row["family"], row["shape"])
            series[key][row["peer"]].append((float(row["px"]), float(row["ns"]), row["size"]))
    if not series:
        sys.exit("plot_figures: no figures in " + table)
    keys = list(series)
    columns = 3
    rows = (len(keys) + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(4.2 * columns, 3.3 * rows), squeeze=False)
    for ax, key in zip(axes.flat, keys):
        for peer, colour, marker in PEERS:
            points = sorted(series[key].get(peer, []), key=lambda p: SIZES.get(p[2], 9))
            if not points:
                continue
            ax.plot([p[0] for p in points], [p[1] for p in points], marker=marker, color=colour, label=peer)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_title(f"{key[0]} ({key[1]})", fontsize=10)
        ax.set_xlabel("pixels set", fontsize=8)
        ax.set_ylabel("ns per figure", fontsize=8)
        ax.tick_params(labelsize=7)
        ax.grid(True, which="major", alpha=0.3)
        ax.legend(fontsize=7)
    for ax in list(axes.flat)[len(keys):]:
        ax.axis("off")
    fig.suptitle("CPU time per figure against pixels set (small, medium, full screen)", fontsize=11)
    fig.tight_layout()
    fig.savefig(out, dpi=90)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: plot_figures.py FIGURES.csv OUT.png")
    main(sys.argv[1], sys.argv[2])
