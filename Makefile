# SPDX-License-Identifier: MIT
# Build contract: `make build`, `make run`, `make test`.
# Missing Debian packages are installed first (as root, or through `sudo -n`).

BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

# What building, testing and the window's real-display checks need: lrelease for the command
# line's translations, scdoc for the manual pages, man, lintian, hardening-check (devscripts)
# and appstreamcli for the package's checks, python3 for the check of the include graph,
# clang-format-19 (the same 19.1.7 on Debian 12 and 13) for the check of the layout.
PACKAGES := cmake ninja-build g++ pkg-config python3 \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
	qt6-tools-dev qt6-l10n-tools \
	libzip-dev zlib1g-dev libdeflate-dev libisal-dev libexpat1-dev nettle-dev \
	libgtest-dev libgmock-dev \
	dpkg-dev file desktop-file-utils scdoc man-db lintian devscripts appstream clang-format-19 \
	fonts-dejavu-core xvfb xauth openbox x11-utils

.PHONY: build run test deps configure clean package

# The libraries that handle a workbook's bytes (and expat, the tests' reference parser), kept
# at the archive's current (security) versions, not merely installed: the -dev packages, and
# with each the shared libraries this release builds against (libzip4 on Debian 12, libzip5
# on 13), found from its dependencies.
UPGRADE_PACKAGES := libexpat1-dev libzip-dev zlib1g-dev libdeflate-dev libisal-dev nettle-dev

deps:
	@PACKAGES="$(PACKAGES)" UPGRADE="$(UPGRADE_PACKAGES)" ./tools/ensure-packages

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the window runs with: both programs (with the command line's translations) and
# the sample workbook beside them, not the tests.
# Without a display the window cannot open, and Qt would abort with a page of its own.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velista velista-cli sample_workbook
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}$${QT_QPA_PLATFORM:-}" ]; then \
	  echo "make run: no display here; run the window under xvfb-run (package xvfb): xvfb-run -a ./$(BUILD_DIR)/bin/velista" >&2; \
	  exit 1; \
	fi
	./$(BUILD_DIR)/bin/velista

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The Debian package and the tarball of the program folder, in $(BUILD_DIR)/packages/.
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)

# The suite, the package, its install and purge on Debian 13, in a system of its own kept in
# /var/cache/velista/debian13 (tools/test-debian13; needs root).
.PHONY: test-debian13
test-debian13:
	tools/test-debian13 $(JOBS)

.PHONY: bench-data
bench-data:
	bench/make_workbooks $(BUILD_DIR)/bench-data

# Benchmarks: the packages they and bench/peers.sh need, a build with VELISTA_BENCH=ON, the
# workbooks, then every benchmark binary (results in $(BUILD_DIR)/bench/results/).
BENCH_PACKAGES := libbenchmark-dev libpugixml-dev hyperfine time unzip python3-xlwt python3-xlsxwriter \
	python3-xlrd python3-openpyxl gnumeric libreoffice-calc-nogui nodejs

.PHONY: bench
bench: deps
	@PACKAGES="$(BENCH_PACKAGES)" ./tools/ensure-packages
	@command -v npm >/dev/null || PACKAGES=npm ./tools/ensure-packages
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELISTA_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	bench/make_workbooks $(BUILD_DIR)/bench-data
	bench/run_benchmarks $(BUILD_DIR)

# Sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer serves both the
# whole test suite and the libFuzzer targets (fuzz/).
SAN_BUILD_DIR ?= build-asan
# The release's clang (tools/clang-version): 14 on Debian 12, 19 on Debian 13.
CLANG_VERSION ?= $(shell tools/clang-version)
CLANG_CC  := clang-$(CLANG_VERSION)
CLANG_CXX := clang++-$(CLANG_VERSION)
SAN_PACKAGES  := $(CLANG_CC) llvm-$(CLANG_VERSION) libclang-rt-$(CLANG_VERSION)-dev \
	libfuzzer-$(CLANG_VERSION)-dev
FUZZ_SECONDS  ?= 60
# LeakSanitizer stays on; fuzz/lsan.supp lists what it may overlook.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0

.PHONY: san-deps san-configure build-asan test-asan test-tsan fuzz fuzz-smoke test-valgrind

# ThreadSanitizer over the readers' tests: large parts inflate on a thread of their own. These
# alone, as Qt is not built with it: its own threads (the pool a window starts, a QProcess's
# child) show as races or trip the sanitizer's checks in tests that use them.
TSAN_BUILD_DIR ?= build-tsan
TSAN_TESTS := workbook_test xlsx_test ods_test load_workbook_test hostile_test
test-tsan: san-deps
	@if [ ! -f $(TSAN_BUILD_DIR)/build.ninja ]; then \
	  CC=$(CLANG_CC) CXX=$(CLANG_CXX) cmake -S . -B $(TSAN_BUILD_DIR) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELISTA_TSAN=ON $(CMAKE_ARGS); \
	fi
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD_DIR) && for t in $(TSAN_TESTS); do \
	  TSAN_OPTIONS=halt_on_error=1 QT_QPA_PLATFORM=offscreen tests/$$t || exit 1; done

# Valgrind's memcheck over the release build: velista-cli on the hostile workbooks and a sample
# of the fuzz corpus, then the readers' unit tests (fuzz/README.md). Run by hand; CI keeps the
# sanitizers.
test-valgrind: build
	@PACKAGES=valgrind ./tools/ensure-packages
	fuzz/memcheck $(BUILD_DIR)

# How much memory and time each load and each batch takes (bench/README.md).
.PHONY: bench-memory
bench-memory: build
	bench/make_workbooks $(BUILD_DIR)/bench-data
	bench/load_memory.py $(BUILD_DIR)

san-deps: deps
	@PACKAGES="$(SAN_PACKAGES)" ./tools/ensure-packages

san-configure: san-deps
	@if [ ! -f $(SAN_BUILD_DIR)/build.ninja ]; then \
	  CC=$(CLANG_CC) CXX=$(CLANG_CXX) cmake -S . -B $(SAN_BUILD_DIR) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELISTA_SANITIZE=ON -DVELISTA_FUZZ=ON $(CMAKE_ARGS); \
	fi

build-asan: san-configure
	cmake --build $(SAN_BUILD_DIR) -j $(JOBS)

test-asan: build-asan
	cd $(SAN_BUILD_DIR) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, all side by side, resuming from fuzz/corpus/.
fuzz: build-asan
	$(SAN_ENV) fuzz/run $(SAN_BUILD_DIR) $(FUZZ_SECONDS)

# What CI runs: every target over its committed corpus, then about 10 s of new inputs.
fuzz-smoke: build-asan
	$(SAN_ENV) fuzz/run --smoke $(SAN_BUILD_DIR) 10
