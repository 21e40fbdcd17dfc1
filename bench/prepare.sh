#!/usr/bin/env bash
# Installs what the benchmarks need when it is missing: Google Benchmark
# (needed to build them), numpy for the peer script and GNU time for the
# design-limit study (optional: without them the peer or the study is
# skipped). Installs only as root, from Debian packages.
need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 || need+=(python3-numpy)
[ -x /usr/bin/time ] || need+=(time)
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
exit 0
