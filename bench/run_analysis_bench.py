#!/usr/bin/env python3
"""The scaling and the clustering of koruvex beside their peers, on
generated pile-sort studies (koruvex_analysis_bench study: 50 people sorting
the objects of a hidden map into piles, with noise).

scale: the whole scaling of koruvex as a process (koruvex_analysis_bench
scale: reading the study, scale(), the report, the table and the picture
written) against R's vegan (monoMDS, best of 20 random starts run to
convergence, bench/peer_vegan.R), both pinned to one core, at 100 to 1000
objects: CPU seconds and their ratio; then on all cores at 1000 and 3000
objects, with the peak memory.
cluster: koruvex's cluster() (three methods, with the cophenetic
correlations) against SciPy's linkage by the single, complete and average method
(bench/peer_scipy.py) at 100 to 3000 objects; then the peak memory of a
whole koruvex session that reads a study of 100 people sorting 3000 objects
(koruvex_pdfgen), sums it (M1, whole counts, and M4, fractions) and clusters
the sum. Times are the median of the
runs; a peer that is not installed is skipped.
groups: whole sessions on a planted study (run_consensus_bench.py's people
who sort by one of two hidden partitions), of 60 people sorting 100 and
150 objects and of 200 sorting 500: reading the PDF file and ->groups, and
->stability, beside reading, m1, sum and one ->cluster, and one ->scale of
the same study, on all cores (wall and CPU seconds, peak memory).
report: ->report of planted studies of 40 people sorting 60 objects and of
100 sorting 150, beside each product the page gathers in a session of its
own (groups, stability, consensus, and scale and heatmap of the M1 sum),
and all five in one session: wall and CPU seconds, peak memory and the
bytes of the files written (for the report, the page). Benchmarks report;
this script fails (status 1) only when koruvex and a peer disagree.

    run_analysis_bench.py --bin BUILD/bin [--work DIR] [--runs 3] [--only scale|cluster|groups|report]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

from check_peers import STRESS_MARGIN, stress_agrees
from run_consensus_bench import planted

HERE = os.path.dirname(os.path.abspath(__file__))
VEGAN_SIZES = [100, 200, 400, 1000]
ALL_CORE_SIZES = [1000, 3000]
CLUSTER_SIZES = [100, 300, 1000, 3000]
SESSION_PEOPLE, SESSION_OBJECTS = 100, 3000
# (people, objects) of the planted studies that ->groups and ->stability
# are timed on, and ->report.
GROUPS_STUDIES = [(60, 100), (60, 150), (200, 500)]
REPORT_STUDIES = [(40, 60), (100, 150)]
SEED = 2026


def fields(text):
    for line in text.splitlines():
        if "seconds=" in line:
            return dict(item.split("=") for item in line.split())
    return None


def timed(argv, runs):
    """Median seconds of runs and the fields of the last run, or None."""
    times, last = [], None
    for _ in range(runs):
        try:
            proc = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        except OSError:
            return None
        last = fields(proc.stdout.decode(errors="replace"))
        if proc.returncode != 0 or last is None:
            sys.stderr.write(proc.stderr.decode(errors="replace"))
            return None
        times.append(float(last["seconds"]))
    last["seconds"] = statistics.median(times)
    return last


def have_vegan():
    if not shutil.which("Rscript"):
        return False
    return subprocess.run(["Rscript", "-e", "library(vegan)"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def have_scipy():
    return subprocess.run(["/usr/bin/python3", "-c", "import scipy"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", default=None)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--peer-runs", type=int, default=1)
    parser.add_argument("--only", choices=["scale", "cluster", "groups", "report"], default=None)
    args = parser.parse_args()
    tool = os.path.join(args.bin, "koruvex_analysis_bench")
    work = args.work or os.path.join(os.path.dirname(os.path.abspath(args.bin)), "analysis_bench")
    os.makedirs(work, exist_ok=True)
    args.work_dir = work

    def study(p):
        path = os.path.join(work, "study%d.txt" % p)
        if not os.path.exists(path):
            subprocess.run([tool, "study", str(p), str(SEED), path], check=True)
        return path

    agree = True
    if args.only in (None, "scale"):
        agree = bench_scale(args, tool, study) and agree
    if args.only in (None, "cluster"):
        agree = bench_cluster(args, tool, study) and agree
    if args.only in (None, "groups"):
        bench_groups(args)
    if args.only in (None, "report"):
        bench_report(args)
    if not agree:
        print("koruvex and a peer disagree (above): the bench fails")
    return 0 if agree else 1


def child_usage(argv, pin=None):
    """CPU seconds, wall seconds and peak MiB of one run of argv, with its
    fields."""
    if pin is not None and shutil.which("taskset"):
        argv = ["taskset", "-c", str(pin)] + argv
    start = time.monotonic()
    try:
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError:
        return None
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    out = proc.stdout.read().decode(errors="replace")
    got = fields(out)
    if status != 0 or got is None:
        sys.stderr.write(proc.stderr.read().decode(errors="replace"))
        return None
    got["process_cpu"] = usage.ru_utime + usage.ru_stime
    got["wall"] = wall
    got["mib"] = usage.ru_maxrss / 1024.0
    return got


def median_run(argv, runs, pin=None):
    results = [r for r in (child_usage(argv, pin) for _ in range(runs)) if r]
    if not results:
        return None
    results.sort(key=lambda r: r["process_cpu"])
    return results[len(results) // 2]


def bench_scale(args, tool, study):
    """The whole scaling as a process (reading the study, the fits in 1, 2
    and 3 dimensions, the permuted-data baseline, the report and the files)
    beside vegan's 20 fits alone, both pinned to one core; then koruvex on
    all cores. False when a stress-1 is worse than vegan's."""
    vegan = have_vegan()
    agree = True
    pin = os.sched_getaffinity(0).pop() if hasattr(os, "sched_getaffinity") else None
    print("scale, one core (CPU seconds; vegan: monoMDS, best of 20 random starts, the fits alone)")
    print("| objects | koruvex | peak memory | stress-1 | vegan | stress-1 | CPU ratio | stress within +%.5f |"
          % STRESS_MARGIN)
    print("|---|---|---|---|---|---|---|---|")
    for p in VEGAN_SIZES:
        ours = median_run([tool, "scale", study(p), os.path.join(args.work_dir, "scaled")], args.runs, pin)
        theirs = None
        if vegan:
            theirs = child_usage(["Rscript", os.path.join(HERE, "peer_vegan.R"), study(p)], pin)
        if ours is None:
            print("| %d | failed | | | | | | |" % p)
            continue
        row = "| %d | %.3f s | %.0f MiB | %s |" % (p, ours["process_cpu"], ours["mib"], ours["stress"])
        if theirs:
            ok = stress_agrees(float(ours["stress"]), float(theirs["stress"]))
            agree = agree and ok
            row += " %.3f s | %s | %.2f | %s |" % (float(theirs["cpu"]), theirs["stress"],
                                                  ours["process_cpu"] / float(theirs["cpu"]), "yes" if ok else "NO")
        else:
            row += " skipped | | | |"
        print(row, flush=True)
    print()
    print("scale, all cores")
    print("| objects | wall | CPU | peak memory | stress-1 |")
    print("|---|---|---|---|---|")
    for p in ALL_CORE_SIZES:
        ours = median_run([tool, "scale", study(p), os.path.join(args.work_dir, "scaled")], 1)
        if ours is None:
            print("| %d | failed | | | |" % p)
            continue
        print("| %d | %.2f s | %.2f s | %.0f MiB | %s |" % (p, ours["wall"], ours["process_cpu"], ours["mib"], ours["stress"]),
              flush=True)
    return agree


def bench_cluster(args, tool, study):
    """The clustering beside SciPy's; False when the average trees differ."""
    scipy = have_scipy()
    print()
    agree = True
    if scipy:
        # Run by the system's python3, where Debian's SciPy is.
        agree = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "check_peers.py"), "scipy", tool]).returncode == 0
    print("cluster (three methods; SciPy: linkage single + complete + average)")
    print("| objects | koruvex | SciPy | time ratio |")
    print("|---|---|---|---|")
    for p in CLUSTER_SIZES:
        ours = timed([tool, "cluster", study(p)], args.runs)
        theirs = timed(["/usr/bin/python3", os.path.join(HERE, "peer_scipy.py"), study(p)], args.runs) if scipy else None
        if ours is None:
            print("| %d | failed | | |" % p)
            continue
        if theirs:
            print("| %d | %.4f s | %.4f s | %.2f |" % (p, ours["seconds"], theirs["seconds"],
                                                     ours["seconds"] / theirs["seconds"]), flush=True)
        else:
            print("| %d | %.4f s | skipped | |" % (p, ours["seconds"]), flush=True)
    bench_cluster_session(args)
    return agree


def bench_cluster_session(args):
    """The peak resident memory of one koruvex session, from reading the
    study's PDF file to the clustering's files."""
    koruvex = os.path.abspath(os.path.join(args.bin, "koruvex"))
    data = os.path.join(os.path.abspath(args.work_dir), "pdf%dx%d.txt" % (SESSION_PEOPLE, SESSION_OBJECTS))
    if not os.path.exists(data):
        with open(data, "wb") as f:
            subprocess.run([os.path.join(args.bin, "koruvex_pdfgen"), str(SESSION_PEOPLE), str(SESSION_OBJECTS), "7"],
                           stdout=f, check=True)
    print()
    print("cluster, a whole session (input %d x %d, mK, sum, ->cluster, exit)" % (SESSION_PEOPLE, SESSION_OBJECTS))
    print("| measure | wall | peak memory |")
    print("|---|---|---|")
    for measure in ("m1", "m4"):
        run = os.path.join(args.work_dir, "session")
        shutil.rmtree(run, ignore_errors=True)
        os.makedirs(run)
        name = "study.txt"
        os.symlink(data, os.path.join(run, name))
        script = "".join(line + "\n" for line in [
            "input", "1", "1", name, name + "->" + measure, name + "." + measure + "->sum",
            name + "." + measure + ".agg->cluster", "exit", "n"])
        start = time.monotonic()
        proc = subprocess.Popen([koruvex], cwd=run, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        proc.stdin.write(script.encode())
        proc.stdin.close()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        written = os.path.exists(os.path.join(run, name + "." + measure + ".agg.cluster.csv"))
        shutil.rmtree(run, ignore_errors=True)
        if status != 0 or not written:
            print("| %s | failed | |" % measure)
            continue
        print("| %s | %.2f s | %.0f MiB |" % (measure, wall, usage.ru_maxrss / 1024.0), flush=True)


def groups_rows(name):
    """(the product, what the session types after reading the study, the
    file that shows it finished): one row per product timed on a study."""
    agg = name + ".m1.agg"
    return [("groups", [name + "->groups"], name + ".groups.csv"),
            ("stability", [name + "->stability"], name + ".cards.csv"),
            ("cluster", [name + "->m1", name + ".m1->sum", agg + "->cluster"], agg + ".cluster.csv"),
            ("scale", [name + "->m1", name + ".m1->sum", agg + "->scale"], agg + ".scale.csv")]


def report_rows(name):
    """The rows of the report's table: the page, then each product it
    gathers alone, then all of them in one session."""
    agg = name + ".m1.agg"
    summed = [name + "->m1", name + ".m1->sum"]
    alone = [("groups", [name + "->groups"], name + ".groups.csv"),
             ("stability", [name + "->stability"], name + ".cards.csv"),
             ("consensus", [name + "->consensus"], name + ".consensus.csv"),
             ("scale", summed + [agg + "->scale"], agg + ".scale.csv"),
             ("heatmap", summed + [agg + "->heatmap"], agg + ".heatmap.svg")]
    together = [name + "->groups", name + "->stability", name + "->consensus"] + summed + [agg + "->scale",
                                                                                         agg + "->heatmap"]
    return ([("report", [name + "->report"], name + ".report.html")] + alone +
            [("the five, one session", together, agg + ".heatmap.svg")])


def session_figures(args, data, lines, finished):
    """The figures of the run with the median wall time of args.runs whole
    sessions (read the PDF file, then lines), with the bytes of the files
    the session wrote; None when a run failed or left finished unwritten."""
    measured = os.path.join(os.path.abspath(args.bin), "koruvex_measured")
    koruvex = os.path.join(os.path.abspath(args.bin), "koruvex")
    name = "sorts.txt"
    runs = []
    for _ in range(args.runs):
        run = os.path.join(args.work_dir, "session-rows")
        shutil.rmtree(run, ignore_errors=True)
        os.makedirs(run)
        os.symlink(data, os.path.join(run, name))
        script = "".join(line + "\n" for line in ["input", "1", "1", name] + lines + ["exit", "n"])
        proc = subprocess.run([measured, koruvex], cwd=run, input=script.encode(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        got = [line.split()[1:] for line in proc.stderr.decode(errors="replace").splitlines()
               if line.startswith("measured ")]
        written = os.path.exists(os.path.join(run, finished))
        size = sum(os.path.getsize(os.path.join(run, f)) for f in os.listdir(run) if f != name)
        shutil.rmtree(run, ignore_errors=True)
        if not got or not written:
            return None
        figures = dict(item.split("=") for item in got[0])
        if figures["status"] != "0":
            return None
        figures["bytes"] = size
        runs.append(figures)
    runs.sort(key=lambda f: float(f["wall_seconds"]))
    return runs[len(runs) // 2]


def planted_study(args, people, objects):
    data = os.path.join(os.path.abspath(args.work_dir), "planted%dx%d.txt" % (people, objects))
    if not os.path.exists(data):
        planted(data, people, objects, SEED)
    return data


def size_text(count):
    return "%.0f KiB" % (count / 1024.0) if count < 2**20 else "%.1f MiB" % (count / 2**20)


def bench_sessions(args, title, studies, rows, files):
    """One table of whole sessions, a row per product and study; with
    files, the size of what each wrote."""
    print()
    print("%s, median of %d" % (title, args.runs))
    print("| people x objects | product | wall | CPU | peak memory |" + (" files |" if files else ""))
    print("|---|---|---|---|---|" + ("---|" if files else ""))
    for people, objects in studies:
        data = planted_study(args, people, objects)
        for product, lines, finished in rows("sorts.txt"):
            middle = session_figures(args, data, lines, finished)
            if middle is None:
                print("| %d x %d | %s | failed | | |" % (people, objects, product) + (" |" if files else ""))
                continue
            print("| %d x %d | %s | %.3f s | %.3f s | %.0f MiB |" % (
                people, objects, product, float(middle["wall_seconds"]), float(middle["cpu_seconds"]),
                int(middle["max_rss_bytes"]) / 2**20) + (" %s |" % size_text(middle["bytes"]) if files else ""),
                flush=True)


def bench_groups(args):
    """->groups and ->stability beside one ->cluster and one ->scale of the
    same study, each a whole session from reading the PDF file."""
    bench_sessions(args, "groups and stability, a whole session on all cores (read the PDF file of a planted "
                   "study, then the product; cluster and scale after m1 and sum)", GROUPS_STUDIES, groups_rows,
                   False)


def bench_report(args):
    """->report beside the products it gathers, each a whole session."""
    bench_sessions(args, "report, a whole session on all cores (read the PDF file of a planted study, then the "
                   "products; scale and heatmap after m1 and sum)", REPORT_STUDIES, report_rows, True)


if __name__ == "__main__":
    sys.exit(main())
