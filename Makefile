# The two commands of the README: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# `make install` honours PREFIX and DESTDIR; `make uninstall` removes what
# the last install wrote.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test deps build clean sanitize install uninstall check-install fuzz bench big-journey

# Only what the demo needs; `make test` builds the rest.
run: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) --target ks-run
	bash scripts/run-demo.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD)

deps:
	@bash scripts/install-deps.sh

# The test suites under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# Debug build whose warnings are errors. Any report stops the test that made it.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKS_SANITIZE=ON
	cmake --build build-asan
	cd build-asan && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# The install into a temporary DESTDIR, validated (what CI runs).
check-install: build
	bash scripts/check-install.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS (default 300), FUZZ_JOBS at once.
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 4
fuzz: deps
	bash scripts/fuzz-smoke.sh $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Every benchmark in a Release build, one table of figures against their
# goals (scripts/bench.py); the packets it needs are kept in the build tree.
BENCH_BUILD ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD)
	python3 scripts/bench.py $(BENCH_BUILD)
	$(MAKE) big-journey BUILD=$(BENCH_BUILD)

# A packet of 762,000 messages opened and closed in the real program under
# Xvfb (progress windows, a key, a close request): a minute or more and some
# gigabytes of disk, so not in `make test` or CI; `make bench` runs it.
big-journey:
	KS_BIG_JOURNEY=1 bash tests/e2e/big_packet_journey.sh $(abspath $(BUILD))

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(BENCH_BUILD)
