# One entry point: every target installs what is missing, configures, builds and then acts.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
PACKAGE_DIR ?= build-package
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: setup deps build run report lab test test-clang test-soft-extended test-aarch64 test-asan count-guard count-baseline bench package \
	screenshot format format-check clean

setup: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DZEMBRAT_WERROR=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD_DIR)

report: build
	@$(BUILD_DIR)/src/zembrat-report

# The line lab, pinned to the last CPU (the first takes most interrupts), with the README's
# charts and pixel picture: the default sweep, then the slopes.
lab: build
	@$(BUILD_DIR)/src/zembrat-report sweep --cpu $$(($$(nproc) - 1)) --plot docs/line-lab.png \
		--pixels docs/line-pixels.png
	@$(BUILD_DIR)/src/zembrat-report sweep --cpu $$(($$(nproc) - 1)) --workload slopes \
		--plot docs/line-slopes.png

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same tests built with Clang, warnings as errors.
CLANG_DIR ?= build-clang
test-clang: deps
	@cmake -S . -B $(CLANG_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 \
		-DZEMBRAT_WERROR=ON -DZEMBRAT_BENCHMARKS=OFF >/dev/null
	@cmake --build $(CLANG_DIR) -j $(JOBS)
	@ctest --test-dir $(CLANG_DIR) --output-on-failure -j $(JOBS)

# The core and its tests computing in the software extended format, as machines without the
# x87 unit do: the golden digests must come out as the x87 unit makes them.
SOFT_DIR ?= build-soft-extended
test-soft-extended: deps
	@cmake -S . -B $(SOFT_DIR) -DCMAKE_BUILD_TYPE=Release -DZEMBRAT_CORE_ONLY=ON \
		-DZEMBRAT_SOFT_EXTENDED=ON -DZEMBRAT_WERROR=ON >/dev/null
	@cmake --build $(SOFT_DIR) -j $(JOBS)
	@ctest --test-dir $(SOFT_DIR) --output-on-failure -j $(JOBS)

# The core and its tests cross-built for 64-bit ARM, run under qemu-user.
AARCH64_DIR ?= build-aarch64
test-aarch64: deps
	@cmake -S . -B $(AARCH64_DIR) -DCMAKE_BUILD_TYPE=Release -DZEMBRAT_CORE_ONLY=ON \
		-DZEMBRAT_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
	@cmake --build $(AARCH64_DIR) -j $(JOBS)
	@ctest --test-dir $(AARCH64_DIR) --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DZEMBRAT_SANITIZE=ON -DZEMBRAT_WERROR=ON \
		-DZEMBRAT_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-third-party.supp \
		ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Our methods' instructions per line, counted under callgrind, held to the stored baselines:
# the window's three and the lab's runs and wu; more than 2% more on any fails.
# `make count-baseline` stores new counts on purpose.
COUNTS = tests/baselines/instruction-counts.json
LAB_COUNTS = tests/baselines/lab-instruction-counts.json
COUNT_RUN = $(BUILD_DIR)/src/zembrat-report --counter instructions --format json --quiet
COUNT_LAB = $(BUILD_DIR)/src/zembrat-report sweep --counter instructions --primitives runs,wu \
	--format json --quiet
count-guard: build
	@$(COUNT_RUN) --output $(BUILD_DIR)/instruction-counts.json
	@$(COUNT_LAB) --output $(BUILD_DIR)/lab-instruction-counts.json
	@$(BUILD_DIR)/src/zembrat-report compare $(COUNTS) $(BUILD_DIR)/instruction-counts.json \
		--fail-above 2
	@$(BUILD_DIR)/src/zembrat-report compare $(LAB_COUNTS) \
		$(BUILD_DIR)/lab-instruction-counts.json --fail-above 2

count-baseline: build
	@$(COUNT_RUN) --output $(COUNTS)
	@$(COUNT_LAB) --output $(LAB_COUNTS)

bench: build
	@$(BUILD_DIR)/microbench/line_benchmarks

# A Debian package of everything `cmake --install` installs, from a build of the programs alone
# (no tests, no microbenchmarks), left in that build's folder.
package: deps
	@cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEMBRAT_WERROR=ON \
		-DBUILD_TESTING=OFF -DZEMBRAT_BENCHMARKS=OFF >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -G DEB

# The README's picture: the real window under Xvfb after one run of each method.
screenshot: build
	@scripts/window-check.sh $(BUILD_DIR)/src/zembrat docs/screenshot.png

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_DIR) $(PACKAGE_DIR) $(CLANG_DIR) $(SOFT_DIR) $(AARCH64_DIR)
