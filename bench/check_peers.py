#!/usr/bin/env python3
"""Checks that koruvex agrees with its peers, on what both compute:

    check_peers.py scipy TOOL          average linkage: the level values of
                                       koruvex's tree and of SciPy's on
                                       random untied matrices
    check_peers.py vegan TOOL [SIZES]  nonmetric scaling: koruvex's stress-1
                                       no more than vegan's best of 20
                                       random starts (bench/peer_vegan.R)
                                       plus STRESS_MARGIN, on generated
                                       studies of SIZES objects (30,60,100)

TOOL is koruvex_analysis_bench. Exit status 0 when they agree, 1 when they
do not, 77 when the peer is not installed (a skipped test to CTest).
make test runs both where the peers are; make bench prints them too.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
# Stress-1 may exceed vegan's by this much: below it the difference is where
# the two programs stop iterating, not a worse fit.
STRESS_MARGIN = 0.00001
# Level values are averages of many cells: a difference this small is the
# rounding of SciPy's running averages.
LINKAGE_TOLERANCE = 1e-9
STUDY_SEED = 2026


def fields(text):
    for line in text.splitlines():
        if "=" in line:
            return dict(item.split("=", 1) for item in line.split())
    return {}


def have_vegan():
    return bool(shutil.which("Rscript")) and subprocess.run(
        ["Rscript", "-e", "library(vegan)"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def vegan_stress(study):
    """vegan's best stress-1 on the study, with its CPU seconds."""
    out = subprocess.run(["Rscript", os.path.join(HERE, "peer_vegan.R"), study], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    got = fields(out)
    return float(got["stress"]), float(got["cpu"])


def koruvex_stress(tool, study):
    out = subprocess.run([tool, "scale", study], check=True, stdout=subprocess.PIPE, text=True).stdout
    return float(fields(out)["stress"])


def stress_agrees(ours, theirs):
    return ours <= theirs + STRESS_MARGIN


def check_vegan(tool, sizes):
    if not have_vegan():
        print("vegan is not installed (Debian: r-cran-vegan): skipped")
        return SKIP
    agree = True
    with tempfile.TemporaryDirectory() as folder:
        for p in sizes:
            study = os.path.join(folder, "study%d.txt" % p)
            subprocess.run([tool, "study", str(p), str(STUDY_SEED), study], check=True)
            ours, (theirs, _) = koruvex_stress(tool, study), vegan_stress(study)
            ok = stress_agrees(ours, theirs)
            agree = agree and ok
            print("scaling of %d objects: stress-1 %.7f, vegan's best %.7f (%s)"
                  % (p, ours, theirs, "agrees" if ok else "WORSE"))
    return 0 if agree else 1


def check_scipy(tool):
    """Random untied matrices: the heights of the two average trees agree
    (one pair is joined at each level, so the heights in order are the
    tree's levels)."""
    try:
        import numpy as np
        from scipy.cluster.hierarchy import linkage
        from scipy.spatial.distance import squareform
    except ImportError:
        print("SciPy is not installed (Debian: python3-scipy): skipped")
        return SKIP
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
    agree = worst < LINKAGE_TOLERANCE
    print("average linkage beside SciPy on %d untied matrices: largest difference %.3g (%s)"
          % (len(sizes), worst, "agrees" if agree else "DIFFERS"))
    return 0 if agree else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "scipy":
        return check_scipy(argv[2])
    if len(argv) in (3, 4) and argv[1] == "vegan":
        sizes = [int(p) for p in (argv[3] if len(argv) == 4 else "30,60,100").split(",")]
        return check_vegan(argv[2], sizes)
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
