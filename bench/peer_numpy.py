#!/usr/bin/env python3
"""The job of the end-to-end benchmark done the way a numpy user would write
it: the peer that koruvex is measured against. Reads a PDF file (one row per
individual, one pile number per object), computes the M1 and M4 Burton sets,
sums both, turns the sums into dissimilarities, writes the MINISSA, HICLUS
and SPSS files of both sums, and saves both sums and the M1 set as matrix
text files, under the names koruvex gives them, in the current directory.

    peer_numpy.py FILE
"""
import os
import sys

import numpy as np


def read_pdf(path):
    return np.loadtxt(path, dtype=np.float64, ndmin=2)


def m1_set(pdf):
    # Cell (a, b) of individual i is 1 when a and b share a pile.
    return (pdf[:, :, None] == pdf[:, None, :]).astype(np.float64)


def m4_set(pdf):
    n, p = pdf.shape
    slots = np.trunc(pdf).astype(np.int64)
    counts = np.zeros((n, p + 1))
    for i in range(n):
        counts[i] = np.bincount(slots[i], minlength=p + 1)
    denominator = float((p - 1) * p)
    share = (counts - 1) * counts / denominator
    with np.errstate(divide="ignore"):
        weight = -np.log10(share) / np.log10(2)
        # Summed slot by slot, in order, as the program does.
        split = -(np.log10(1 - np.cumsum(share, axis=1)[:, -1]) / np.log10(2))
    same = pdf[:, :, None] == pdf[:, None, :]
    own = np.take_along_axis(weight, slots, axis=1)
    sets = np.where(same, own[:, :, None], split[:, None, None])
    idx = np.arange(p)
    sets[:, idx, idx] = 1.0
    return sets


def save_matrix(f, m):
    np.savetxt(f, m, fmt="%g ", delimiter="")


def save_set(path, sets):
    with open(path, "w") as f:
        for i, m in enumerate(sets):
            if i:
                f.write("\n")
            save_matrix(f, m)


def save_minissa(name, m):
    p = m.shape[0]
    with open(name + ".mini", "w") as f:
        f.write("RUN NAME       KORUVEX MINISSA\n")
        f.write("N OF STIMULI   %d\n" % p)
        f.write("DIMENSIONS     2\n")
        f.write("PARAMETERS     DATA(0)\n")
        f.write("INPUT FORMAT   (%dF5.2)\n" % (p - 1))
        f.write("COMMENT        KORUVEX\n")
        f.write("READ MATRIX\n")
        for r in range(1, p):
            f.write("".join(" %4.2f" % v for v in m[r, :r]) + "\n")
        f.write("PRINT DATA      YES\n")
        f.write("PLOT            ALL\n")
        f.write("COMPUTE\n")
        f.write("FINISH\n")


def save_hiclus(name, m):
    p = m.shape[0]
    with open(name + ".hcs", "w") as f:
        f.write("RUN NAME       KORUVEX HICLUS\n")
        f.write("N OF STIMULI   %d\n" % p)
        f.write("INPUT FORMAT   (%dF5.2)\n" % (p - 1))
        f.write("READ MATRIX\n")
        for r in range(1, p):
            f.write("".join(" %4.2f" % v for v in m[r, :r]) + "\n")
        f.write("COMPUTE\n")
        f.write("FINISH\n")


def save_spss(name, m):
    p = m.shape[0]
    with open(name + ".spss", "w") as f:
        f.write("DATA LIST FREE / " + "".join("t%d " % i for i in range(1, p + 1)) + " .\nBEGIN DATA.\n")
        for row in m:
            f.write("".join(" %4.2f" % v for v in row) + "\n")
        f.write("END DATA.\n")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: peer_numpy.py FILE\n")
        return 2
    path = sys.argv[1]
    name = os.path.basename(path).lower()
    pdf = read_pdf(path)
    n, p = pdf.shape

    m1 = m1_set(pdf)
    m4 = m4_set(pdf)
    m1_sum = m1.sum(axis=0)
    m4_sum = m4.sum(axis=0)

    m1_dissim = n - m1_sum
    m4_dissim = m4_sum.max() - m4_sum

    for suffix, m in ((".m1.agg", m1_dissim), (".m4.agg", m4_dissim)):
        save_minissa(name + suffix, m)
        save_hiclus(name + suffix, m)
        save_spss(name + suffix, m)
        with open(name + suffix, "w") as f:
            save_matrix(f, m)
    save_set(name + ".m1", m1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
