#!/usr/bin/env python3
"""The clustering peer: SciPy's linkage by the single, the complete and the
average method on a matrix file (one row per line). Prints the time of the
three.

    peer_scipy.py MATRIX
    peer_scipy.py --check TOOL   average linkage of koruvex_analysis_bench
                                 TOOL against SciPy's on untied matrices
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import squareform


def check(tool):
    """Random untied matrices: the heights of the two average trees agree
    (one pair is joined at each level, so the heights in order are the
    tree's levels)."""
    rng = np.random.default_rng(19)
    worst = 0.0
    sizes = (5, 17, 60, 200)
    with tempfile.TemporaryDirectory() as folder:
        for p in sizes:
            m = rng.random((p, p)) * 100
            m = np.tril(m, -1)
            m = m + m.T
            name = os.path.join(folder, "m%d.txt" % p)
            np.savetxt(name, m, fmt="%.17g")
            ours = [float(v) for v in subprocess.run([tool, "average", name], check=True,
                                                     stdout=subprocess.PIPE, text=True).stdout.split()]
            theirs = linkage(squareform(m, checks=False), "average")[:, 2]
            if len(ours) != len(theirs):
                print("average linkage: %d levels against SciPy's %d at %d objects" % (len(ours), len(theirs), p))
                return 1
            worst = max(worst, float(np.max(np.abs(np.array(ours) - theirs))))
    agree = worst < 1e-9
    print("average linkage beside SciPy on %d untied matrices: largest difference %.3g (%s)"
          % (len(sizes), worst, "agrees" if agree else "DIFFERS"))
    return 0 if agree else 1


if len(sys.argv) == 3 and sys.argv[1] == "--check":
    sys.exit(check(sys.argv[2]))
m = np.loadtxt(sys.argv[1], ndmin=2)
condensed = squareform(m, checks=False)
start = time.perf_counter()
linkage(condensed, "single")
linkage(condensed, "complete")
linkage(condensed, "average")
print("objects=%d seconds=%.4f" % (m.shape[0], time.perf_counter() - start))
