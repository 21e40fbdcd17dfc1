#!/usr/bin/env python3
"""The clustering peer: SciPy's linkage by the single, the complete and the
average method on a matrix file (one row per line). Prints the time of the
three. (bench/check_peers.py checks that koruvex's average tree agrees.)

    peer_scipy.py MATRIX
"""
import sys
import time

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import squareform


m = np.loadtxt(sys.argv[1], ndmin=2)
condensed = squareform(m, checks=False)
start = time.perf_counter()
linkage(condensed, "single")
linkage(condensed, "complete")
linkage(condensed, "average")
print("objects=%d seconds=%.4f" % (m.shape[0], time.perf_counter() - start))
