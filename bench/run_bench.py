#!/usr/bin/env python3
"""End-to-end benchmark of koruvex, with a numpy script as its peer.

For each study size N x p it generates random PDF data, runs koruvex on one
stdin script doing the whole job (read the file, m1 and m4, sum both,
dissim, mini, hcs, spss of both sums, save both sums and the m1 set, exit),
and reports the wall time (median of the runs), the peak resident memory,
the bytes of memory per stored cell of the Burton sets, and, from the
in-process stage timer, nanoseconds per stored cell for each stage. When a
python3 with numpy is found, bench/peer_numpy.py does the same job on the
same file; the report gives the time ratio koruvex/numpy and whether every
file the two wrote is byte-identical.

Benchmarks report; this script never fails on a figure.

    run_bench.py --bin BUILD/bin [--work DIR] [--runs 3] [--sizes 100x50,...]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SIZES = "100x50,300x100,500x200,1000x300"
DATA = "sorts.txt"

# Targets of the figures, shown beside them.
MAX_BYTES_PER_CELL = 40
MAX_MEASURE_AND_SUM_NS = 10
MAX_SET_FILE_NS = 30


def job_script():
    lines = ["input", "1", "1", DATA, DATA + "->m1", DATA + "->m4", DATA + ".m1->sum", DATA + ".m4->sum"]
    for agg in (DATA + ".m1.agg", DATA + ".m4.agg"):
        lines.append(agg + "->dissim")
    for agg in (DATA + ".m1.agg", DATA + ".m4.agg"):
        lines += [agg + "->mini", agg + "->hcs", agg + "->spss", agg + "->save"]
    lines += [DATA + ".m1->save", "exit", "n"]
    return "".join(line + "\n" for line in lines)


def run_measured(measured, argv, cwd, stdin_path=None):
    """Runs argv through koruvex_measured; returns (wall seconds, peak RSS
    bytes, exit status, output)."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    proc = subprocess.run([measured] + argv, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if stdin_path:
        stdin.close()
    wall, rss, status = 0.0, 0, -1
    other = []
    for line in proc.stderr.decode(errors="replace").splitlines():
        if line.startswith("measured "):
            fields = dict(item.split("=") for item in line.split()[1:])
            wall, rss, status = float(fields["wall_seconds"]), int(fields["max_rss_bytes"]), int(fields["status"])
        else:
            other.append(line)
    return wall, rss, status, proc.stdout + "\n".join(other).encode()


def fresh_dir(path, data_file):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    shutil.copy(data_file, os.path.join(path, DATA))


def written_files(path):
    return sorted(f for f in os.listdir(path) if f != DATA and not f.startswith("."))


def compare_dirs(ours, theirs):
    """'identical (k files)' or a list of the files that differ."""
    names = written_files(ours)
    other = set(written_files(theirs))
    bad = []
    for name in names:
        if name not in other:
            bad.append(name + " (missing in peer)")
            continue
        with open(os.path.join(ours, name), "rb") as a, open(os.path.join(theirs, name), "rb") as b:
            if a.read() != b.read():
                bad.append(name)
    bad += [name + " (only in peer)" for name in sorted(other - set(names))]
    return "identical (%d files)" % len(names) if not bad else "DIFFER: " + ", ".join(bad)


def find_numpy_python():
    candidates = ["/usr/bin/python3", shutil.which("python3"), sys.executable]
    for python in candidates:
        if not python or not os.path.exists(python):
            continue
        probe = subprocess.run([python, "-c", "import numpy"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return python
    return None


def stage_figures(binary, data_file, work):
    fresh_dir(work, data_file)
    proc = subprocess.run([binary, DATA, "."], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    figures = {}
    for line in proc.stdout.decode().splitlines():
        key, _, value = line.partition(" ")
        try:
            figures[key] = float(value)
        except ValueError:
            pass
    if proc.returncode != 0:
        sys.stdout.write("  stage timer failed: %s\n" % proc.stderr.decode().strip())
    shutil.rmtree(work, ignore_errors=True)
    return figures


def mark(value, limit):
    if value is None:
        return "?"
    return "ok" if value <= limit else "MISS"


def fmt(value, pattern="%.2f"):
    return "-" if value is None else pattern % value


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder holding koruvex, koruvex_pdfgen, koruvex_stages")
    parser.add_argument("--work", default=None, help="scratch folder (default: BIN/../bench-run)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default=DEFAULT_SIZES)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--no-peer", action="store_true")
    args = parser.parse_args()

    binary = os.path.abspath(args.bin)
    koruvex = os.path.join(binary, "koruvex")
    measured = os.path.join(binary, "koruvex_measured")
    work = os.path.abspath(args.work or os.path.join(binary, "..", "bench-run"))
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, "job.stdin")
    with open(script, "w") as f:
        f.write(job_script())

    python = None if args.no_peer else find_numpy_python()
    peer = os.path.join(HERE, "peer_numpy.py")
    if not args.no_peer and python is None:
        print("note: no python3 with numpy found (Debian: apt-get install python3-numpy); the numpy peer is skipped")

    rest = os.path.join(work, "rest")
    os.makedirs(rest, exist_ok=True)
    exit_script = os.path.join(work, "exit.stdin")
    with open(exit_script, "w") as f:
        f.write("exit\n")
    _, rest_rss, _, _ = run_measured(measured, [koruvex], rest, exit_script)

    print("koruvex end-to-end benchmark: %d runs per size, wall time is the median" % args.runs)
    print("job: read the PDF file, m1, m4, sum both, dissim both, mini+hcs+spss+save of both sums, save the m1 set, exit")
    print("cells: stored cells of the two Burton sets (2 N p^2); B/cell: peak RSS / cells;")
    print("net B/cell: (peak RSS - %.1f MiB, koruvex at rest) / cells" % (rest_rss / 2**20))
    print()
    rows = []
    for size in args.sizes.split(","):
        n, p = (int(x) for x in size.lower().split("x"))
        sized = os.path.join(work, size)
        os.makedirs(sized, exist_ok=True)
        data_file = os.path.join(sized, DATA)
        with open(data_file, "wb") as f:
            subprocess.run([os.path.join(binary, "koruvex_pdfgen"), str(n), str(p), str(args.seed)], stdout=f, check=True)
        cells = 2.0 * n * p * p

        ours = os.path.join(sized, "koruvex")
        times, peaks, problems = [], [], []
        for _ in range(args.runs):
            fresh_dir(ours, data_file)
            wall, peak, status, out = run_measured(measured, [koruvex], ours, script)
            times.append(wall)
            peaks.append(peak)
            if status != 0:
                problems.append("exit status %d" % status)
            if b"Failed" in out or b"not in PDF format" in out:
                problems.append("koruvex reported a failure")
        row = {"size": size, "n": n, "p": p, "cells": cells, "wall": statistics.median(times),
               "rss": max(peaks), "rest_rss": rest_rss, "problems": sorted(set(problems))}

        if python:
            theirs = os.path.join(sized, "numpy")
            peer_times, peer_peaks = [], []
            for _ in range(args.runs):
                fresh_dir(theirs, data_file)
                wall, peak, status, out = run_measured(measured, [python, peer, DATA], theirs)
                peer_times.append(wall)
                peer_peaks.append(peak)
                if status != 0:
                    row["problems"].append("numpy peer failed: " + out.decode(errors="replace")[-300:])
            row["peer_wall"] = statistics.median(peer_times)
            row["peer_rss"] = max(peer_peaks)
            row["files"] = compare_dirs(ours, theirs)
        row["stages"] = stage_figures(os.path.join(binary, "koruvex_stages"), data_file, os.path.join(sized, "stages"))
        rows.append(row)
        print_row(row)
        sys.stdout.flush()

    print()
    print_stages(rows)
    return 0


def print_row(row):
    if "header" not in print_row.__dict__:
        print_row.header = True
        print("%-9s %10s %8s %8s %6s %9s %8s %7s %9s  %s" % (
            "N x p", "cells", "wall s", "RSS MiB", "B/cell", "net B/cell", "numpy s", "np MiB", "ratio",
            "files (koruvex vs numpy)"))
    bytes_per_cell = row["rss"] / row["cells"]
    net = (row["rss"] - row["rest_rss"]) / row["cells"]
    peer = row.get("peer_wall")
    ratio = row["wall"] / peer if peer else None
    print("%-9s %10d %8.3f %8.1f %6.1f %6.1f %-3s %8s %7s %9s  %s" % (
        row["size"], row["cells"], row["wall"], row["rss"] / 2**20, bytes_per_cell, net,
        mark(net, MAX_BYTES_PER_CELL), fmt(peer, "%.3f"),
        fmt(row.get("peer_rss") and row["peer_rss"] / 2**20, "%.1f"),
        fmt(ratio, "%.3f") + ("" if ratio is None else (" ok" if ratio < 1 else " MISS")),
        row.get("files", "peer not run")))
    for problem in row["problems"]:
        print("          problem: %s" % problem)


def print_stages(rows):
    print("stages, in process (koruvex_stages): ns per stored cell of one set; file: ns per value written")
    print("m1, m4 and m2 are built in fresh memory; m3 in memory that m2 has just given back (warm)")
    columns = [
        ("m1", "m1_ns_per_cell"), ("m1 sum", "m1_sum_ns_per_cell"),
        ("m1+sum", "m1_measure_and_sum_ns_per_cell"), ("m4", "m4_ns_per_cell"),
        ("m4 sum", "m4_sum_ns_per_cell"), ("m4+sum", "m4_measure_and_sum_ns_per_cell"),
        ("m2", "m2_ns_per_cell"), ("m3 warm", "m3_ns_per_cell"), ("m3+sum", "m3_measure_and_sum_ns_per_cell"),
        ("m1 file", "m1_set_file_ns_per_value"), ("m4 file", "m4_set_file_ns_per_value"),
        ("show", "m1_show_ns_per_cell"), ("m1 B/cell", "m1_set_bytes_per_cell"),
        ("m1 GiB", "m1_rss_bytes"), ("read", "read_ns_per_value")]
    print("%-9s" % "N x p" + "".join("%10s" % title for title, _ in columns))
    for row in rows:
        s = row["stages"]
        cells = []
        for title, key in columns:
            value = s.get(key)
            if key == "m1_rss_bytes" and value is not None:
                value /= 2**30
            cells.append("%10s" % fmt(value))
        print("%-9s" % row["size"] + "".join(cells))
    print("targets: measure+sum <= %d ns/cell, set file <= %d ns/value, <= %d bytes/cell (net), "
          "1000x300 with its m1 set < 4 GiB (m1 GiB: resident after m1), koruvex/numpy < 1"
          % (MAX_MEASURE_AND_SUM_NS, MAX_SET_FILE_NS, MAX_BYTES_PER_CELL))


if __name__ == "__main__":
    sys.exit(main())
