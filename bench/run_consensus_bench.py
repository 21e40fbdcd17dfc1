#!/usr/bin/env python3
"""The whole consensus operation of koruvex, timed from outside.

For each study size N x p it writes a PDF file, runs koruvex on a script
that reads it and applies ->consensus (the report, the three files), and
reports the wall time, the CPU seconds (user + system, on every core it
used) and the peak resident memory (koruvex_measured) of the run, the
median of the runs. Two kinds of study: "planted" (people who sort
by one of two hidden partitions of the objects into 8 groups, each person
merging or splitting them into 4 to 12 piles and putting a fifth of the
objects at random), as real studies are; and "random" (koruvex_pdfgen: no
structure at all), where no move stands out and the transfer search has the
most to do. Benchmarks report; this script never fails on a figure.

    run_consensus_bench.py --bin BUILD/bin [--work DIR] [--runs 1] [--sizes 1000x100,200x500]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys

DEFAULT_SIZES = "1000x100,200x500"
RUN_TIMEOUT = 900


def planted(path, n, p, seed):
    rng = random.Random(seed)
    cultures = [[rng.randrange(8) for _ in range(p)] for _ in range(2)]
    with open(path, "w") as out:
        for s in range(n):
            piles = rng.randint(4, 12)
            row = [(g * 7 + s) % piles + 1 for g in cultures[s % 2]]
            for o in range(p):
                if rng.random() < 0.2:
                    row[o] = rng.randint(1, piles)
            out.write(" ".join(map(str, row)) + "\n")


def measured(binary_dir, work, data):
    script = os.path.join(work, "script")
    with open(script, "w") as out:
        out.write("input\n1\n1\n%s\n%s->consensus\nexit\nn\n" % (data, data))
    with open(script, "rb") as stdin:
        proc = subprocess.run([os.path.join(binary_dir, "koruvex_measured"), os.path.join(binary_dir, "koruvex")],
                              cwd=work, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=RUN_TIMEOUT)
    for line in proc.stderr.decode(errors="replace").splitlines():
        if line.startswith("measured "):
            fields = dict(item.split("=") for item in line.split()[1:])
            written = all(os.path.exists(os.path.join(work, data + ext))
                          for ext in (".people.csv", ".consensus.csv", ".consensus.svg"))
            return (float(fields["wall_seconds"]), int(fields["max_rss_bytes"]), int(fields["status"]), written,
                    float(fields["cpu_seconds"]))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", default=None)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--sizes", default=DEFAULT_SIZES)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    work_root = os.path.abspath(args.work or os.path.join(os.path.dirname(args.bin), "consensus-bench"))
    print()
    print("consensus (the whole operation: read, report, three files)")
    print("%-8s %-10s %10s %12s %10s  %s" % ("study", "N x p", "seconds", "CPU seconds", "peak MiB", "files"))
    for size in args.sizes.split(","):
        n, p = (int(v) for v in size.split("x"))
        for kind in ("planted", "random"):
            work = os.path.join(work_root, "%s-%s" % (kind, size))
            shutil.rmtree(work, ignore_errors=True)
            os.makedirs(work)
            data = "sorts.txt"
            if kind == "planted":
                planted(os.path.join(work, data), n, p, 2026)
            else:
                with open(os.path.join(work, data), "wb") as out:
                    subprocess.run([os.path.join(args.bin, "koruvex_pdfgen"), str(n), str(p), "2026"], stdout=out,
                                   check=False)
            times, cpu, last = [], [], None
            for _ in range(args.runs):
                last = measured(args.bin, work, data)
                if last is None:
                    break
                times.append(last[0])
                cpu.append(last[4])
            if last is None:
                print("%-8s %-10s %10s" % (kind, size, "failed"))
                continue
            print("%-8s %-10s %10.2f %12.2f %10.1f  %s%s" % (kind, size, statistics.median(times),
                                                            statistics.median(cpu), last[1] / 2**20,
                                                            "written" if last[3] else "MISSING",
                                                            "" if last[2] == 0 else " (status %d)" % last[2]))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
