#!/usr/bin/env python3
"""Square tables of real values (koruvex_squaregen: random untied
dissimilarities, about 18 bytes a cell) beside their peers, each run
pinned to the idlest core with taskset and timed by /usr/bin/time -v:

read:     `open` of the table (a whole koruvex session: open, exit) beside
          R data.table's fread on one thread (bench/peer_fread.R), at
          3,000 and 5,000 objects: time, peak memory, the cells' size.
linkage:  average and complete linkage alone (koruvex_analysis_bench
          linkage) beside fastcluster's (bench/peer_fastcluster.py, run by
          /usr/bin/python3, where Debian's packages are) on the same cells,
          at 5,000 and 10,000 objects; the two trees' levels must agree.
session:  the peak memory of a whole koruvex session that opens the table
          and clusters it (the three methods, the report and its files),
          beside the table's n^2/2 doubles.

A peer that is not installed is skipped. Benchmarks report; the script
fails (status 1) only when koruvex and a peer disagree.

    run_square_bench.py --bin BUILD/bin [--work DIR] [--runs 3] [--only read|linkage|session]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

from timed_run import fields, have_time, median_of, timed

HERE = os.path.dirname(os.path.abspath(__file__))
READ_SIZES = [3000, 5000]
LINKAGE_SIZES = [5000, 10000]
SEED = 2027
# The levels of two trees of the same cells: complete linkage joins at a
# cell's own value, average at a mean that the peer keeps as a running
# double.
LEVEL_TOLERANCE = 1e-9


def have_fread():
    return bool(shutil.which("Rscript")) and subprocess.run(
        ["Rscript", "-e", "library(data.table)"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def have_fastcluster():
    return subprocess.run(["/usr/bin/python3", "-c", "import fastcluster, numpy"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def mib(value):
    return "-" if value is None else ("%.0f MiB" % value if value < 10240 else "%.1f GiB" % (value / 1024))


def seconds(value):
    return "-" if value is None else "%.2f s" % value


class Square:
    """The tables of each size, made once in the work folder."""

    def __init__(self, binary, work):
        self.binary, self.work = binary, work
        os.makedirs(work, exist_ok=True)

    def table(self, n):
        """(folder, table file name, cells file), the folder holding the
        table alone."""
        folder = os.path.join(self.work, "square%d" % n)
        table, cells = "square%d.csv" % n, os.path.join(self.work, "square%d.cells" % n)
        if not os.path.exists(os.path.join(folder, table)) or not os.path.exists(cells):
            os.makedirs(folder, exist_ok=True)
            subprocess.run([os.path.join(self.binary, "koruvex_squaregen"), str(n), str(SEED),
                            os.path.join(folder, table), cells], check=True)
        return folder, table, cells

    def clean(self, folder, keep):
        for name in os.listdir(folder):
            if name != keep:
                os.remove(os.path.join(folder, name))


def bench_read(args, square):
    """open beside fread: True (the peer never disagrees on the size read,
    which is checked instead: both must read every object)."""
    fread = have_fread()
    agree = True
    koruvex = os.path.join(args.bin, "koruvex")
    print()
    print("read a square table of real values, one core: `open` (the whole session) beside data.table's fread "
          "(setDTthreads(1)); median of %d" % args.runs)
    print("| table | file | cells as doubles | open | peak memory | fread (the call) | R script | R peak | "
          "open / fread |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in READ_SIZES:
        folder, table, _ = square.table(n)
        size = os.path.getsize(os.path.join(folder, table)) / 2**20
        expected = "Read a table of %d objects" % n
        ours = []
        for _ in range(args.runs):
            run = timed([koruvex], cwd=folder, stdin_text="open %s\nexit\nn\n" % table)
            if run is None or run["status"] != 0 or expected not in run["out"]:
                print("| %d² | open failed: %s |" % (n, "" if run is None else run["out"][-200:].strip()))
                ours = []
                break
            ours.append(run)
        square.clean(folder, table)
        theirs = []
        for _ in range(args.runs if fread else 0):
            run = timed(["Rscript", os.path.join(HERE, "peer_fread.R"), os.path.join(folder, table)])
            got = fields(run["out"]) if run else {}
            if not got or int(got["rows"]) != n or int(got["columns"]) != n + 1:
                print("fread read %s of the %d² table" % (got or "nothing", n))
                agree = False
                break
            run["call"] = float(got["seconds"])
            theirs.append(run)
        if not ours:
            continue
        open_s = statistics.median(r["elapsed"] for r in ours)
        row = "| %d² | %s | %s | %s | %s |" % (n, mib(size), mib(n * n * 8 / 2**20), seconds(open_s),
                                              mib(max(r["mib"] for r in ours)))
        if theirs:
            call = statistics.median(r["call"] for r in theirs)
            row += " %s | %s | %s | %.2f |" % (seconds(call), seconds(statistics.median(r["elapsed"] for r in theirs)),
                                               mib(max(r["mib"] for r in theirs)), open_s / call)
        else:
            row += " skipped | | | |"
        print(row, flush=True)
    if not fread:
        print("data.table is not installed (Debian: r-cran-data.table): fread skipped")
    return agree


def levels(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def bench_linkage(args, square):
    """Average and complete linkage beside fastcluster's; False when the
    levels of two trees differ."""
    peer = have_fastcluster()
    agree = True
    tool = os.path.join(args.bin, "koruvex_analysis_bench")
    print()
    print("linkage of untied real values, one core: the method alone, in process (koruvex_analysis_bench "
          "linkage; fastcluster.linkage), median of %d; peak memory of the process" % args.runs)
    print("| objects | method | koruvex | peak memory | fastcluster | peak memory | time ratio | levels agree |")
    print("|---|---|---|---|---|---|---|---|")
    for n in LINKAGE_SIZES:
        _, _, cells = square.table(n)
        for method in ("average", "complete"):
            ours_levels, theirs_levels = cells + "." + method, cells + "." + method + ".peer"
            ours = median_of([linkage_run([tool, "linkage", method, str(n), cells, ours_levels])
                              for _ in range(args.runs)], "seconds")
            theirs = median_of([linkage_run(["/usr/bin/python3", os.path.join(HERE, "peer_fastcluster.py"), method,
                                             str(n), cells, theirs_levels]) for _ in range(args.runs if peer else 0)],
                               "seconds")
            if ours is None:
                print("| %d | %s | failed | | | | | |" % (n, method))
                continue
            row = "| %d | %s | %s | %s |" % (n, method, seconds(ours["seconds"]), mib(ours["mib"]))
            if theirs:
                a, b = levels(ours_levels), levels(theirs_levels)
                worst = max(abs(x - y) for x, y in zip(a, b)) if len(a) == len(b) else None
                ok = worst is not None and worst <= LEVEL_TOLERANCE
                agree = agree and ok
                row += " %s | %s | %.2f | %s |" % (seconds(theirs["seconds"]), mib(theirs["mib"]),
                                                  ours["seconds"] / theirs["seconds"],
                                                  ("yes (%.1g)" % worst) if ok else "NO (%s)" % (
                                                      "%d levels against %d" % (len(a), len(b)) if worst is None
                                                      else "largest difference %.3g" % worst))
            else:
                row += " skipped | | | |"
            print(row, flush=True)
            for path in (ours_levels, theirs_levels):
                if os.path.exists(path):
                    os.remove(path)
    if not peer:
        print("fastcluster is not installed (Debian: python3-fastcluster): skipped")
    return agree


def linkage_run(argv):
    run = timed(argv)
    got = fields(run["out"]) if run and run["status"] == 0 else {}
    if "seconds" not in got:
        if run:
            sys.stderr.write(run["stderr"][-500:])
        return None
    run["seconds"] = float(got["seconds"])
    return run


def bench_session(args, square):
    """The peak memory of a session that opens a table and clusters it."""
    koruvex = os.path.join(args.bin, "koruvex")
    print()
    print("a whole session on one core: open the table, ->cluster (three methods, the report, the CSV and the "
          "picture), exit")
    print("| objects | elapsed | peak memory | the table's n²/2 doubles | peak / n²/2 doubles |")
    print("|---|---|---|---|---|")
    for n in LINKAGE_SIZES:
        folder, table, _ = square.table(n)
        name = table[:-len(".csv")]
        run = timed([koruvex], cwd=folder, stdin_text="open %s\n%s->cluster\nexit\nn\n" % (table, name),
                    keep_output=False)
        written = all(os.path.exists(os.path.join(folder, name + ext)) for ext in (".cluster.csv", ".cluster.svg"))
        square.clean(folder, table)
        half = n * n / 2 * 8 / 2**20
        if run is None or run["status"] != 0 or not written:
            print("| %d | failed | | %s | |" % (n, mib(half)))
            continue
        print("| %d | %s | %s | %s | %.2f |" % (n, seconds(run["elapsed"]), mib(run["mib"]), mib(half),
                                              run["mib"] / half), flush=True)


JOBS = [("read", bench_read), ("linkage", bench_linkage), ("session", bench_session)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", default=None)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", choices=[name for name, _ in JOBS], default=None)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    if not have_time():
        print("square tables: skipped, /usr/bin/time is missing (Debian: apt-get install time)")
        return 0
    square = Square(args.bin, os.path.abspath(args.work or os.path.join(os.path.dirname(args.bin), "square-bench")))
    agree = True
    for name, job in JOBS:
        if args.only in (None, name):
            agree = job(args, square) is not False and agree
    if not agree:
        print("koruvex and a peer disagree (above): the bench fails")
    return 0 if agree else 1


if __name__ == "__main__":
    sys.exit(main())
