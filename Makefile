# The two everyday commands: `make run` and `make test`.
BUILD    ?= build
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE  := $(BUILD)/release
SANITIZE := $(BUILD)/sanitize
BENCH    := $(BUILD)/bench

.PHONY: run test build install clean tools bench

# Each missing tool stops make with one line naming the Debian package.
tools:
	$(if $(shell command -v cmake),,$(error cmake is missing: install the Debian package cmake))
	$(if $(shell command -v c++ || command -v g++),,$(error no C++ compiler: install the Debian package g++))
	$(if $(wildcard /usr/include/gtest/gtest.h /usr/local/include/gtest/gtest.h),,$(error GoogleTest is missing: install the Debian package libgtest-dev))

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
# numpy peer. Benchmarks report figures and never fail on them. As root the
# Debian packages they need are installed when missing.
bench:
	@bash bench/prepare.sh
	$(MAKE) $(BENCH)/CMakeCache.txt
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/bin/koruvex_micro --benchmark_min_time=0.2
	python3 bench/run_bench.py --bin $(BENCH)/bin $(BENCH_ARGS)

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
