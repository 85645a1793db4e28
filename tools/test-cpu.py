#!/usr/bin/env python3
"""Sums the processor time of a test run, per CTest entry.

Run the suite with VC_TEST_XML=<folder> (tests/run-test.sh then writes <entry>.cpu there:
the output of the shell's `times`, user and system time of the wrapper and of everything it
waited for), then:

    tools/test-cpu.py <folder> [--top N]             the total and the costliest entries
    tools/test-cpu.py <before> <after> [--top N]     both, side by side, with the change
"""
import argparse
import pathlib
import re
import sys

TIME = re.compile(r"(\d+)m([\d.]+)s")


def seconds(text):
    """The sum of every `NmS.SSSs` figure in one `times` output."""
    return sum(int(m) * 60 + float(s) for m, s in TIME.findall(text))


def read(folder):
    path = pathlib.Path(folder)
    if not path.is_dir():
        sys.exit(f"test-cpu: no folder {folder}")
    return {f.stem: seconds(f.read_text()) for f in path.glob("*.cpu")}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folders", nargs="+", metavar="folder")
    ap.add_argument("--top", type=int, default=25, help="entries to list (0: all)")
    a = ap.parse_args()
    if len(a.folders) > 2:
        ap.error("one folder, or two to compare")
    runs = [read(f) for f in a.folders]
    names = sorted(set().union(*runs), key=lambda n: -max(r.get(n, 0.0) for r in runs))
    if a.top:
        names = names[: a.top]
    width = max([len(n) for n in names] + [5])
    for n in names:
        cells = [f"{r[n]:9.1f}" if n in r else f"{'-':>9}" for r in runs]
        if len(runs) == 2 and n in runs[0] and n in runs[1] and runs[0][n]:
            cells.append(f"{runs[1][n] / runs[0][n]:6.2f}x")
        print(f"{n:<{width}} " + " ".join(cells))
    totals = [sum(r.values()) for r in runs]
    line = f"{'total':<{width}} " + " ".join(f"{t:9.1f}" for t in totals)
    if len(runs) == 2 and totals[0]:
        line += f" {totals[1] / totals[0]:6.2f}x"
    print(line + "   (" + ", ".join(f"{len(r)} entries" for r in runs) + ")")


if __name__ == "__main__":
    main()
