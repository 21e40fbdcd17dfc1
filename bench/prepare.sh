#!/usr/bin/env bash
# Installs what the benchmarks need when it is missing: Google Benchmark
# (needed to build them), numpy for the peer script, GNU time for the
# design-limit study, and the peers of the scaling and the clustering, R's
# vegan and SciPy (all optional: without them the peer or the study is
# skipped). Installs only as root, from Debian packages.
need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 || need+=(python3-numpy)
[ -x /usr/bin/time ] || need+=(time)
/usr/bin/python3 -c 'import scipy' >/dev/null 2>&1 || need+=(python3-scipy)
{ command -v Rscript >/dev/null 2>&1 && Rscript -e 'library(vegan)' >/dev/null 2>&1; } || need+=(r-cran-vegan)
[ ${#need[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${need[@]}" </dev/null >/dev/null 2>&1 ||
    { apt-get update </dev/null >/dev/null 2>&1 &&
      apt-get install -y --no-install-recommends "${need[@]}" </dev/null >/dev/null 2>&1; }
fi
if [ ! -f /usr/include/benchmark/benchmark.h ]; then
  echo "Google Benchmark is missing: install the Debian package libbenchmark-dev" >&2
  exit 1
fi
/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 ||
  echo "note: python3-numpy is not installed; the numpy peer will be skipped"
[ -x /usr/bin/time ] || echo "note: time is not installed; the design-limit study will be skipped"
/usr/bin/python3 -c 'import scipy' >/dev/null 2>&1 ||
  echo "note: python3-scipy is not installed; the SciPy peer will be skipped"
{ command -v Rscript >/dev/null 2>&1 && Rscript -e 'library(vegan)' >/dev/null 2>&1; } ||
  echo "note: r-cran-vegan is not installed; the vegan peer will be skipped"
exit 0
