# The two everyday commands: `make run` and `make test`.
BUILD    ?= build
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE  := $(BUILD)/release
SANITIZE := $(BUILD)/sanitize
BENCH    := $(BUILD)/bench

FUZZ     := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := row_fuzz anthropac_fuzz table_fuzz session_fuzz partcmp_fuzz

.PHONY: run test build install clean tools bench fuzz format rewrite

# Each missing tool stops make with one line naming the Debian package.
tools:
	$(if $(shell command -v cmake),,$(error cmake is missing: install the Debian package cmake))
	$(if $(shell command -v c++ || command -v g++),,$(error no C++ compiler: install the Debian package g++))
	$(if $(wildcard /usr/include/gtest/gtest.h /usr/local/include/gtest/gtest.h),,$(error GoogleTest is missing: install the Debian package libgtest-dev))
	$(if $(wildcard /usr/include/csv.h /usr/local/include/csv.h),,$(error libcsv is missing: install the Debian package libcsv-dev))
	$(if $(wildcard /usr/include/png.h /usr/local/include/png.h),,$(error libpng is missing: install the Debian package libpng-dev))
	$(if $(wildcard /usr/include/xlsxwriter.h /usr/local/include/xlsxwriter.h),,$(error libxlsxwriter is missing: install the Debian package libxlsxwriter-dev))

$(RELEASE)/CMakeCache.txt: | tools
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

$(SANITIZE)/CMakeCache.txt: | tools
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKORUVEX_SANITIZE=ON

build: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@$(RELEASE)/bin/koruvex

# Every test twice: a plain build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: build $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

$(BENCH)/CMakeCache.txt: | tools
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DKORUVEX_BENCH=ON -DKORUVEX_TESTS=OFF

# Micro-benchmarks, then the end-to-end job at four study sizes beside the
# numpy peer, the analyses beside their peers (and the groups, stability and
# report products beside the analyses they gather), square tables beside
# fread and fastcluster, and the consensus operation; the load of the machine
# before and after, and how long it all took. Benchmarks report figures and
# never fail on them, but the bench fails, after every table, when the
# analyses disagree with their peers (SciPy, vegan, fastcluster, fread). As
# root the Debian packages they need are installed when missing.
bench:
	@bash bench/prepare.sh
	$(MAKE) $(BENCH)/CMakeCache.txt
	cmake --build $(BENCH) -j $(JOBS)
	@start=$$(date +%s); echo "load before: $$(uptime)"; \
	  $(BENCH)/bin/koruvex_micro --benchmark_min_time=0.2 && \
	  python3 bench/run_bench.py --bin $(BENCH)/bin $(BENCH_ARGS) && \
	  { python3 bench/run_analysis_bench.py --bin $(BENCH)/bin; analysis=$$?; \
	    python3 bench/run_square_bench.py --bin $(BENCH)/bin; square=$$?; \
	    python3 bench/run_consensus_bench.py --bin $(BENCH)/bin; consensus=$$?; \
	    echo "load after: $$(uptime)"; echo "the benchmarks took $$(( $$(date +%s) - start )) s"; \
	    [ $$analysis = 0 ] && [ $$square = 0 ] && [ $$consensus = 0 ]; }

$(FUZZ)/CMakeCache.txt: | tools
	$(if $(shell command -v clang++),,$(error clang++ is missing: install the Debian package clang))
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DKORUVEX_FUZZ=ON \
	    -DKORUVEX_TESTS=OFF -DKORUVEX_LINE_EDITOR=none

# Each libFuzzer target for FUZZ_SECONDS (default 60) under ASan and UBSan,
# starting from a copy of its seed corpus in fuzz/corpus/ and with the words
# of fuzz/dict/, with inputs no longer than the koruvex targets use (1 KB).
# A crash, a leak, a failed check or an input slower than 30 s
# stops it; the input that did it is left in $(FUZZ)/run/<target>/ (named by
# an absolute path: a target may stop inside its scratch folder).
fuzz: $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  run=$(FUZZ)/run/$$t; rm -rf $$run; mkdir -p $$run/corpus; cp fuzz/corpus/$$t/* $$run/corpus/; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  case $$t in partcmp_fuzz) maxlen=4096;; *) maxlen=1024;; esac; \
	  if ! (cd $$run && ../../bin/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 -max_len=$$maxlen \
	        -dict=$(CURDIR)/fuzz/dict/$$t.dict -print_final_stats=1 -artifact_prefix=$$(pwd)/ corpus \
	        >fuzz.log 2>&1 </dev/null); then \
	    tail -n 60 $$run/fuzz.log; echo "$$t failed: its log and input are in $$run"; exit 1; \
	  fi; \
	  grep -h -e '^stat::number_of_executed_units' -e '^stat::average_exec_per_sec' $$run/fuzz.log; \
	  rm -rf $$run/fuzz-scratch-* $$run/fuzz-stdin-*; \
	done

# Rewrites every transcript case's expected files from what the programs now
# do, for review with git diff.
rewrite: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target rewrite_transcripts

# Applies .clang-format to every C++ file; make test fails on one that differs.
format:
	$(if $(shell command -v clang-format),,$(error clang-format is missing: install the Debian package clang-format))
	sh cmake/format.sh .

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
