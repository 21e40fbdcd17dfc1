#!/usr/bin/env python3
"""The scaling and the clustering of koruvex beside their peers, on
generated pile-sort studies (koruvex_analysis_bench study: 50 people sorting
the objects of a hidden map into piles, with noise).

scale: koruvex's scale() against R's vegan (monoMDS, best of 20 random
starts, bench/peer_vegan.R) at 30, 100 and 400 objects, and alone at 1000.
cluster: koruvex's cluster() (three methods, with the cophenetic
correlations) against SciPy's linkage by the single, complete and average method
(bench/peer_scipy.py) at 100 to 3000 objects. Times are the median of the
runs; a peer that is not installed is skipped. Benchmarks report; this
script never fails on a figure.

    run_analysis_bench.py --bin BUILD/bin [--work DIR] [--runs 3] [--only scale|cluster]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCALE_SIZES = [30, 100, 400, 1000]
VEGAN_SIZES = [30, 100, 400]
CLUSTER_SIZES = [100, 300, 1000, 3000]
SEED = 2026
STRESS_MARGIN = 0.0005
SCALE_LIMIT_1000 = 60.0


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
    parser.add_argument("--only", choices=["scale", "cluster"], default=None)
    args = parser.parse_args()
    tool = os.path.join(args.bin, "koruvex_analysis_bench")
    work = args.work or os.path.join(os.path.dirname(os.path.abspath(args.bin)), "analysis_bench")
    os.makedirs(work, exist_ok=True)

    def study(p):
        path = os.path.join(work, "study%d.txt" % p)
        if not os.path.exists(path):
            subprocess.run([tool, "study", str(p), str(SEED), path], check=True)
        return path

    if args.only != "cluster":
        bench_scale(args, tool, study)
    if args.only != "scale":
        bench_cluster(args, tool, study)
    return 0


def bench_scale(args, tool, study):
    vegan = have_vegan()
    print("scale (2 dimensions; vegan: monoMDS, best of 20 random starts)")
    print("| objects | koruvex | stress-1 | vegan | stress-1 | time ratio | stress within +%.4f |" % STRESS_MARGIN)
    print("|---|---|---|---|---|---|---|")
    for p in SCALE_SIZES:
        ours = timed([tool, "scale", study(p)], args.runs)
        theirs = None
        if vegan and p in VEGAN_SIZES:
            theirs = timed(["Rscript", os.path.join(HERE, "peer_vegan.R"), study(p)], args.peer_runs)
        if ours is None:
            print("| %d | failed | | | | | |" % p)
            continue
        row = "| %d | %.3f s | %s |" % (p, ours["seconds"], ours["stress"])
        if theirs:
            ok = float(ours["stress"]) <= float(theirs["stress"]) + STRESS_MARGIN
            row += " %.3f s | %s | %.3f | %s |" % (theirs["seconds"], theirs["stress"],
                                                  ours["seconds"] / theirs["seconds"], "yes" if ok else "NO")
        elif p == 1000:
            row += " | | | %s |" % ("under 60 s" if ours["seconds"] < SCALE_LIMIT_1000 else "OVER 60 s")
        else:
            row += " skipped | | | |"
        print(row, flush=True)



def bench_cluster(args, tool, study):
    scipy = have_scipy()
    print()
    if scipy:
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "peer_scipy.py"), "--check", tool])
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


if __name__ == "__main__":
    sys.exit(main())
