# Build contract: `make build`, `make run`, `make test`.
# Missing Debian packages are installed first (as root, or through `sudo -n`).

BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

# What building, testing and the window's real-display checks need.
PACKAGES := cmake ninja-build g++ pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
	libzip-dev zlib1g-dev libexpat1-dev \
	libgtest-dev libgmock-dev \
	dpkg-dev file desktop-file-utils \
	fonts-dejavu-core xvfb xauth

.PHONY: build run test deps configure clean package

deps:
	@PACKAGES="$(PACKAGES)" ./tools/ensure-packages

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/velista

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The Debian package and the tarball of the program folder, in $(BUILD_DIR)/packages/.
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)

.PHONY: bench-data
bench-data:
	bench/make_workbooks $(BUILD_DIR)/bench-data
