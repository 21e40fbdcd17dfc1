#!/usr/bin/env bash
# Installs what the benchmarks need when it is missing: Google Benchmark
# (needed to build them), GNU time (the timed studies), and the peers:
# numpy, R's vegan and data.table, SciPy and fastcluster (all optional:
# without one its peer or study is skipped). Installs only as root, from
# Debian packages. The peers run under /usr/bin/python3, which sees
# Debian's python packages.
has_python() { /usr/bin/python3 -c "import $1" >/dev/null 2>&1; }
has_r() { command -v Rscript >/dev/null 2>&1 && Rscript -e "library($1)" >/dev/null 2>&1; }
# Each optional package: its check, then what is skipped without it.
optional=(
  "python3-numpy|has_python numpy|the numpy peer"
  "time|[ -x /usr/bin/time ]|the timed studies"
  "python3-scipy|has_python scipy|the SciPy peer"
  "python3-fastcluster|has_python fastcluster|the fastcluster peer"
  "r-cran-vegan|has_r vegan|the vegan peer"
  "r-cran-data.table|has_r data.table|the fread peer"
)
need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
for entry in "${optional[@]}"; do
  IFS='|' read -r package check _ <<<"$entry"
  eval "$check" || need+=("$package")
done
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
for entry in "${optional[@]}"; do
  IFS='|' read -r package check skipped <<<"$entry"
  eval "$check" || echo "note: $package is not installed; $skipped will be skipped"
done
exit 0
