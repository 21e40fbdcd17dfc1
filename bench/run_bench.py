#!/usr/bin/env python3
"""End-to-end benchmark of koruvex, with a numpy script as its peer.

For each study size N x p it generates random PDF data, runs koruvex on one
stdin script doing the whole job (read the file, m1 and m4, sum both,
dissim, mini, hcs, spss of both sums, save both sums and the m1 set, exit),
and reports the wall time (median of the runs), the peak resident memory
and, from the in-process stage timer, the time of each stage. When a
python3 with numpy is found, bench/peer_numpy.py does the same job on the
same file; the report gives the time ratio koruvex/numpy, taken in the same
run, and whether every file the two wrote is byte-identical.

Then the design-limit study (--study, 10000x500 by default): read the PDF
file, m1, sum, dissim, mini, and the same with m4, each timed from outside
by /usr/bin/time -v, and the m1 job of a study of that size in which each
person sorted two fifths of the objects, beside the complete one; and how time and memory of that job grow with N and
with p (--growth: three sizes of each, from the study size down), and the
time and memory of reading that study as a card-sort table of one row per
card placed (with open) beside reading its PDF rows.

Benchmarks report; this script never fails on a figure.

    run_bench.py --bin BUILD/bin [--work DIR] [--runs 3] [--sizes 100x50,...]
                 [--study 10000x500] [--growth] [--no-peer]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SIZES = "100x50,300x100,500x200,1000x300"
STUDY_SIZE = "10000x500"
MAX_SUBSET_RATIO = 1.5
DATA = "sorts.txt"

# Targets of the figures, shown beside them.
MAX_RATIO = 0.25
MAX_RSS_MIB = {"1000x300": 64}
MAX_SET_FILE_NS = 10
MAX_STUDY_SECONDS = 10
MAX_STUDY_MIB = 128
# A bound on every run, so that a bench never hangs.
RUN_TIMEOUT = 600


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
    proc = subprocess.run([measured] + argv, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=RUN_TIMEOUT)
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
    proc = subprocess.run([binary, DATA, "."], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=RUN_TIMEOUT)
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


def study_script(measure):
    lines = ["input", "1", "1", DATA, DATA + "->" + measure, DATA + "." + measure + "->sum",
             DATA + "." + measure + ".agg->dissim", DATA + "." + measure + ".agg->mini", "exit", "n"]
    return "".join(line + "\n" for line in lines)


def parse_size(size):
    n, p = (int(x) for x in size.lower().split("x"))
    return n, p


def make_data(binary, n, p, seed, path, sorted_objects=None):
    if not os.path.exists(path):
        extra = [] if sorted_objects is None else [str(sorted_objects)]
        with open(path, "wb") as f:
            subprocess.run([os.path.join(binary, "koruvex_pdfgen"), str(n), str(p), str(seed)] + extra, stdout=f,
                           check=True, timeout=RUN_TIMEOUT)


def run_timed(koruvex, work, script):
    """koruvex in work reading the file script as its typed lines, under
    /usr/bin/time -v: (the finished process, elapsed seconds, peak RSS
    bytes), each figure None where time did not print it."""
    with open(script, "rb") as stdin:
        proc = subprocess.run(["/usr/bin/time", "-v", koruvex], cwd=work, stdin=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
    elapsed, rss = None, None
    for line in proc.stderr.decode(errors="replace").splitlines():
        line = line.strip()
        if line.startswith("Elapsed (wall clock) time"):
            clock = line.rsplit(" ", 1)[1].split(":")
            elapsed = sum(float(part) * 60 ** k for k, part in enumerate(reversed(clock)))
        elif line.startswith("Maximum resident set size (kbytes):"):
            rss = int(line.rsplit(" ", 1)[1]) * 1024
    return proc, elapsed, rss


def timed_from_outside(koruvex, work, data_file, measure):
    """The study job of one measure under /usr/bin/time -v: (elapsed seconds,
    peak RSS bytes, problem or None)."""
    fresh_dir(work, data_file)
    script = os.path.join(work, "job.stdin")
    with open(script, "w") as f:
        f.write(study_script(measure))
    proc, elapsed, rss = run_timed(koruvex, work, script)
    problem = None
    if proc.returncode != 0:
        problem = "exit status %d" % proc.returncode
    elif not os.path.exists(os.path.join(work, DATA + "." + measure + ".agg.mini")):
        problem = "no MINISSA file written"
    shutil.rmtree(work, ignore_errors=True)
    return elapsed, rss, problem


def time_missing():
    """True, with a line saying so, when /usr/bin/time is not installed."""
    if os.path.exists("/usr/bin/time"):
        return False
    print("  skipped: /usr/bin/time is missing (Debian: apt-get install time)")
    return True


def study_data(binary, work, size, seed):
    """The folder of the study of that size and its PDF file, made once."""
    n, p = parse_size(size)
    sized = os.path.join(work, size)
    os.makedirs(sized, exist_ok=True)
    data_file = os.path.join(sized, DATA)
    make_data(binary, n, p, seed, data_file)
    return sized, data_file


def run_study(binary, work, size, seed):
    """The design-limit study, timed from outside with /usr/bin/time -v."""
    koruvex = os.path.join(binary, "koruvex")
    print()
    print("design-limit study %s, timed by /usr/bin/time -v: read the PDF file, mK, sum, dissim, mini, exit" % size)
    if time_missing():
        return
    sized, data_file = study_data(binary, work, size, seed)
    print("%-8s %10s %10s" % ("measure", "elapsed s", "peak MiB"))
    complete = {}
    for measure in ("m1", "m4"):
        elapsed, rss, problem = timed_from_outside(koruvex, os.path.join(sized, "study"), data_file, measure)
        complete[measure] = (elapsed, rss)
        print("%-8s %6s %-3s %6s %-3s %s" % (
            measure, fmt(elapsed), mark(elapsed, MAX_STUDY_SECONDS), fmt(rss and rss / 2**20, "%.0f"),
            mark(rss and rss / 2**20, MAX_STUDY_MIB), problem or ""))
        sys.stdout.flush()
    print("targets: under %d s and under %d MiB each" % (MAX_STUDY_SECONDS, MAX_STUDY_MIB))
    run_subset_study(binary, work, size, seed, complete["m1"])


def run_subset_study(binary, work, size, seed, complete):
    """The same m1 job on a study of that size in which each person sorted
    two fifths of the objects, beside the complete study's figures."""
    n, p = parse_size(size)
    sorted_objects = max(2, p * 2 // 5)
    sized = os.path.join(work, "%s-%d" % (size, sorted_objects))
    os.makedirs(sized, exist_ok=True)
    data_file = os.path.join(sized, DATA)
    make_data(binary, n, p, seed, data_file, sorted_objects)
    elapsed, rss = complete
    sub_elapsed, sub_rss, problem = timed_from_outside(os.path.join(binary, "koruvex"), os.path.join(sized, "study"),
                                                       data_file, "m1")
    time_ratio = sub_elapsed / elapsed if sub_elapsed and elapsed else None
    rss_ratio = sub_rss / rss if sub_rss and rss else None
    print("m1, each person sorting %d of the %d objects: %s s %s, %s MiB %s (%s and %s x the complete study's) %s" % (
        sorted_objects, p, fmt(sub_elapsed), mark(time_ratio, MAX_SUBSET_RATIO), fmt(sub_rss and sub_rss / 2**20, "%.0f"),
        mark(rss_ratio, MAX_SUBSET_RATIO), fmt(time_ratio), fmt(rss_ratio), problem or ""))
    print("target: within %.1f x the complete study's time and peak memory" % MAX_SUBSET_RATIO)


def timed_read(koruvex, work, script, expected):
    """One job that reads a file and exits, under /usr/bin/time -v: (elapsed
    seconds, peak RSS bytes, problem or None)."""
    stdin = os.path.join(work, "read.stdin")
    with open(stdin, "w") as f:
        f.write(script)
    proc, elapsed, rss = run_timed(koruvex, work, stdin)
    problem = None
    if proc.returncode != 0:
        problem = "exit status %d" % proc.returncode
    elif expected.encode() not in proc.stdout:
        problem = "the read did not end as expected"
    return elapsed, rss, problem


def run_table_read(binary, work, size, seed):
    """The design-limit study as a card-sort table of one row per card placed
    (N p rows), read with open, beside the same study read as PDF rows."""
    koruvex = os.path.join(binary, "koruvex")
    n, p = parse_size(size)
    print()
    print("reading the %s study, timed by /usr/bin/time -v: open of a table with one row per card placed "
          "(%d rows; some.csv: each person two fifths of the cards) beside input of its PDF rows" % (size, n * p))
    if time_missing():
        return
    sized, data_file = study_data(binary, work, size, seed)
    # The same study with each person sorting two fifths of the cards, a row
    # only for each card placed.
    sorted_objects = max(2, p * 2 // 5)
    some_file = os.path.join(sized, "some.pdf")
    make_data(binary, n, p, seed, some_file, sorted_objects)
    for pdf_file, table_name in ((data_file, "study.csv"), (some_file, "some.csv")):
        table_file = os.path.join(sized, table_name)
        if not os.path.exists(table_file):
            with open(pdf_file, "rb") as pdf, open(table_file, "wb") as table:
                subprocess.run([os.path.join(binary, "koruvex_tablegen")], stdin=pdf, stdout=table, check=True,
                               timeout=RUN_TIMEOUT)
    jobs = [("open study.csv", "study.csv", "open study.csv\nexit\nn\n",
             "Read %d sortings of %d objects" % (n, p)),
            ("open some.csv", "some.csv", "open some.csv\nexit\nn\n",
             "%d of %d people sorted only some of the %d objects" % (n, n, p)),
            ("input PDF rows", DATA, "input\n1\n1\n%s\nexit\nn\n" % DATA, "sucessfully read into memory")]
    print("%-16s %10s %10s %10s" % ("job", "file MiB", "elapsed s", "peak MiB"))
    for label, name, script, expected in jobs:
        run = os.path.join(sized, "read")
        shutil.rmtree(run, ignore_errors=True)
        os.makedirs(run)
        os.symlink(os.path.join(sized, name), os.path.join(run, name))
        elapsed, rss, problem = timed_read(koruvex, run, script, expected)
        shutil.rmtree(run, ignore_errors=True)
        print("%-16s %10.0f %10s %10s %s" % (label, os.path.getsize(os.path.join(sized, name)) / 2**20, fmt(elapsed),
                                            fmt(rss and rss / 2**20, "%.0f"), problem or ""))
        sys.stdout.flush()


def run_growth(binary, measured, work, size, seed, runs):
    """The study job (m1 and m4) at three values of N with p fixed and three
    values of p with N fixed."""
    koruvex = os.path.join(binary, "koruvex")
    n, p = parse_size(size)
    sizes = [(n // 4, p), (n // 2, p), (n, p), (n, p // 4), (n, p // 2)]
    print()
    print("growth of the study job with N and with p (median of %d runs; time and peak resident memory)" % runs)
    print("%-10s %9s %9s %9s %9s %12s" % ("N x p", "m1 s", "m1 MiB", "m4 s", "m4 MiB", "N p^2 cells"))
    order = sorted(sizes, key=lambda s: (s[1], s[0]))
    for size_n, size_p in order:
        name = "%dx%d" % (size_n, size_p)
        sized = os.path.join(work, name)
        os.makedirs(sized, exist_ok=True)
        data_file = os.path.join(sized, DATA)
        make_data(binary, size_n, size_p, seed, data_file)
        cells = []
        for measure in ("m1", "m4"):
            script = os.path.join(sized, measure + ".stdin")
            with open(script, "w") as f:
                f.write(study_script(measure))
            times, peaks = [], []
            for _ in range(runs):
                ours = os.path.join(sized, "growth")
                fresh_dir(ours, data_file)
                wall, peak, _, _ = run_measured(measured, [koruvex], ours, script)
                times.append(wall)
                peaks.append(peak)
                shutil.rmtree(ours, ignore_errors=True)
            cells += ["%9.3f" % statistics.median(times), "%9.1f" % (max(peaks) / 2**20)]
        print("%-10s %s %12d" % (name, " ".join(cells), size_n * size_p * size_p))
        sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder holding koruvex, koruvex_pdfgen, koruvex_stages")
    parser.add_argument("--work", default=None, help="scratch folder (default: BIN/../bench-run)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default=DEFAULT_SIZES)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--no-peer", action="store_true")
    parser.add_argument("--study", default=STUDY_SIZE, help="design-limit study size; 'none' skips it")
    parser.add_argument("--no-growth", action="store_true", help="skip the growth table")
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

    print("koruvex end-to-end benchmark: %d runs per size, wall time is the median" % args.runs)
    print("job: read the PDF file, m1, m4, sum both, dissim both, mini+hcs+spss+save of both sums, save the m1 set, exit")
    print("ratio: koruvex / numpy wall time, both taken in this run; RSS: peak resident memory of the job")
    print()
    rows = []
    for size in args.sizes.split(","):
        n, p = parse_size(size)
        sized = os.path.join(work, size)
        os.makedirs(sized, exist_ok=True)
        data_file = os.path.join(sized, DATA)
        make_data(binary, n, p, args.seed, data_file)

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
        row = {"size": size, "n": n, "p": p, "wall": statistics.median(times), "rss": max(peaks),
               "problems": sorted(set(problems))}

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
            shutil.rmtree(theirs, ignore_errors=True)
        shutil.rmtree(ours, ignore_errors=True)
        row["stages"] = stage_figures(os.path.join(binary, "koruvex_stages"), data_file, os.path.join(sized, "stages"))
        rows.append(row)
        print_row(row)
        sys.stdout.flush()

    print()
    print_stages(rows)
    if args.study.lower() != "none":
        run_study(binary, work, args.study, args.seed)
        run_table_read(binary, work, args.study, args.seed)
        if not args.no_growth:
            run_growth(binary, measured, work, args.study, args.seed, args.runs)
    return 0


def print_row(row):
    if "header" not in print_row.__dict__:
        print_row.header = True
        print("%-9s %8s %8s %8s %7s %9s  %s" % (
            "N x p", "wall s", "RSS MiB", "numpy s", "np MiB", "ratio", "files (koruvex vs numpy)"))
    rss_mib = row["rss"] / 2**20
    limit = MAX_RSS_MIB.get(row["size"])
    peer = row.get("peer_wall")
    ratio = row["wall"] / peer if peer else None
    print("%-9s %8.3f %8.1f%-3s %8s %7s %9s  %s" % (
        row["size"], row["wall"], rss_mib, "" if limit is None else " " + mark(rss_mib, limit),
        fmt(peer, "%.3f"), fmt(row.get("peer_rss") and row["peer_rss"] / 2**20, "%.1f"),
        fmt(ratio, "%.3f") + ("" if ratio is None else " " + mark(ratio, MAX_RATIO)),
        row.get("files", "peer not run")))
    for problem in row["problems"]:
        print("          problem: %s" % problem)


def print_stages(rows):
    print("stages, in process (koruvex_stages): a measure in ns per PDF value (N p), a sum and show in ns per")
    print("cell of the set (N p^2), a set file in ns per value written, the m1 set's resident memory per PDF value")
    columns = [
        ("read", "read_ns_per_value"), ("m1", "m1_ns_per_value"), ("m4", "m4_ns_per_value"),
        ("m2", "m2_ns_per_value"), ("m3", "m3_ns_per_value"), ("m1 sum", "m1_sum_ns_per_cell"),
        ("m3 sum", "m3_sum_ns_per_cell"), ("m4 sum", "m4_sum_ns_per_cell"),
        ("m1 file", "m1_set_file_ns_per_value"), ("m4 file", "m4_set_file_ns_per_value"),
        ("show", "m1_show_ns_per_cell"), ("m1 B/val", "m1_set_bytes_per_value")]
    print("%-9s" % "N x p" + "".join("%10s" % title for title, _ in columns))
    for row in rows:
        s = row["stages"]
        cells = []
        for title, key in columns:
            value = s.get(key)
            text = fmt(value)
            if key.endswith("set_file_ns_per_value") and value is not None:
                text += " " + mark(value, MAX_SET_FILE_NS)
            cells.append("%10s" % text)
        print("%-9s" % row["size"] + "".join(cells))
    print("targets: koruvex/numpy <= %.2f at every size, peak RSS at 1000x300 < %d MiB, set file <= %d ns/value"
          % (MAX_RATIO, MAX_RSS_MIB["1000x300"], MAX_SET_FILE_NS))


if __name__ == "__main__":
    sys.exit(main())
