"""Draws the drawing families' figures from t3100_bench --t3100_figures=CSV:
time per figure against the pixels the figure sets, log-log, one panel per
family, one line each for the driver, cairo and the reference (pixman where
it draws the figure), so that the driver is seen between its peer and the
limit. With t3100_clocks --csv CLOCKS.csv, one panel more: the image's 80286
clocks per figure against the figure's limit, one line per family (small,
medium, full), and the limit itself as the diagonal.

    /usr/bin/python3 bench/plot_figures.py FIGURES.csv OUT.png [CLOCKS.csv]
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


def clocks_panel(ax, clocks):
    # family -> [(limit, clocks, size)]
    families = defaultdict(list)
    with open(clocks, newline="") as f:
        for row in csv.DictReader(f):
            if row["family"] and int(row["limit"]) > 0:
                families[row["family"]].append((float(row["limit"]), float(row["clocks"]), row["size"]))
    if not families:
        sys.exit("plot_figures: no family figures in " + clocks)
    low = min(p[0] for points in families.values() for p in points)
    high = max(p[1] for points in families.values() for p in points)
    ax.plot([low, high], [low, high], color="#2c3e50", linestyle="--", label="limit")
    colours = plt.cm.tab20.colors
    for i, (family, points) in enumerate(families.items()):
        points.sort(key=lambda p: SIZES.get(p[2], 9))
        ax.plot([p[0] for p in points], [p[1] for p in points], marker="os^v"[i % 4], color=colours[i % len(colours)],
                label=family)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_title("T3100.DRV on the 80286: clocks against the limit", fontsize=10)
    ax.set_xlabel("limit (clocks its screen bytes need)", fontsize=8)
    ax.set_ylabel("80286 clocks, 0 wait states", fontsize=8)
    ax.tick_params(labelsize=7)
    ax.grid(True, which="major", alpha=0.3)
    ax.legend(fontsize=5, ncol=2)


def main(table, out, clocks=None):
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
    panels = len(keys) + (1 if clocks else 0)
    rows = (panels + columns - 1) // columns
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
    if clocks:
        clocks_panel(list(axes.flat)[len(keys)], clocks)
    for ax in list(axes.flat)[panels:]:
        ax.axis("off")
    fig.suptitle("CPU time per figure against pixels set (small, medium, full screen)"
                 + ("; the image's 80286 clocks against the limits" if clocks else ""), fontsize=11)
    fig.tight_layout()
    fig.savefig(out, dpi=90)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: plot_figures.py FIGURES.csv OUT.png [CLOCKS.csv]")
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
