#!/usr/bin/env python3
"""The linkage peer: fastcluster's average or complete linkage of the N
objects whose cells above the diagonal CELLS holds (native doubles, row
after row, as koruvex_squaregen writes them). Prints the time of the
linkage alone; writes the heights of the tree's merges to HEIGHTS.

    peer_fastcluster.py average|complete N CELLS [HEIGHTS]
"""
import sys
import time

import fastcluster
import numpy as np

method, n, cells = sys.argv[1], int(sys.argv[2]), sys.argv[3]
condensed = np.fromfile(cells, dtype=np.float64)
if condensed.size != n * (n - 1) // 2:
    sys.exit("%s: %d cells, not those of %d objects" % (cells, condensed.size, n))
start = time.perf_counter()
tree = fastcluster.linkage(condensed, method=method)
seconds = time.perf_counter() - start
if len(sys.argv) == 5:
    np.savetxt(sys.argv[4], tree[:, 2], fmt="%.17g")
print("objects=%d seconds=%.4f levels=%d" % (n, seconds, tree.shape[0]))
