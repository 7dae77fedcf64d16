# One entry point: every target installs what is missing, configures, builds and then acts.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
CLANG_DIR ?= build-clang
SOFT_DIR ?= build-soft-extended
AARCH64_DIR ?= build-aarch64
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

# Every tree is built with warnings as errors; where the line lab is built, a missing optional
# library stops the configure step, naming it, rather than leaving its entries out unnoticed.
STRICT = -DZEMBRAT_WERROR=ON -DZEMBRAT_REQUIRE_ALL_PRIMITIVES=ON
RELEASE = -DCMAKE_BUILD_TYPE=Release $(STRICT)

# $(call configured,DIR,CMAKE OPTIONS): configure DIR (configure's own report shown) and build it.
define configured
	@cmake -S . -B $(1) $(2)
	@cmake --build $(1) -j $(JOBS)
endef
# $(call tested,DIR,CMAKE OPTIONS,CTEST SELECTION): the same, then that tree's tests, those the
# selection picks by label (tests/CMakeLists.txt says what each label is for).
define tested
	$(call configured,$(1),$(2))
	@ctest --test-dir $(1) --output-on-failure -j $(JOBS) $(3)
endef
# The code's own tests, which every compiler runs; the programs' checks run in the Release tree
# and under the sanitizers (whose tree defines no counting tests: Valgrind cannot run it).
UNIT_TESTS = -L '^(unit|window)$$'

.PHONY: setup deps build run report lab test test-clang test-soft-extended test-aarch64 test-asan count-guard count-baseline bench package \
	screenshot format format-check clean

setup: build

deps:
	@scripts/install-deps.sh

build: deps
	$(call configured,$(BUILD_DIR),$(RELEASE))

run: build
	@scripts/run.sh $(BUILD_DIR)

report: build
	@$(BUILD_DIR)/src/zembrat-report

# The line lab, pinned to the last CPU (the first takes most interrupts), with the manual's
# charts and pixel picture: the default sweep, the slopes, then the lines with a stroke.
lab: build
	@$(BUILD_DIR)/src/zembrat-report sweep --cpu $$(($$(nproc) - 1)) --plot docs/line-lab.png \
		--pixels docs/line-pixels.png
	@for workload in slopes wide dashed clipped polyline; do \
		$(BUILD_DIR)/src/zembrat-report sweep --cpu $$(($$(nproc) - 1)) \
			--workload $$workload --plot docs/line-$$workload.png || exit 1; \
	done

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The code's tests built with Clang.
test-clang: deps
	$(call tested,$(CLANG_DIR),$(RELEASE) -DCMAKE_CXX_COMPILER=clang++-14 -DZEMBRAT_BENCHMARKS=OFF,\
		$(UNIT_TESTS))

# The core and its tests computing in the software extended format, as machines without the
# x87 unit do: the golden digests must come out as the x87 unit makes them.
test-soft-extended: deps
	$(call tested,$(SOFT_DIR),$(RELEASE) -DZEMBRAT_CORE_ONLY=ON -DZEMBRAT_SOFT_EXTENDED=ON,\
		$(UNIT_TESTS))

# The core and its tests cross-built for 64-bit ARM, run under qemu-user.
test-aarch64: deps
	$(call tested,$(AARCH64_DIR),$(RELEASE) -DZEMBRAT_CORE_ONLY=ON \
		-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake,$(UNIT_TESTS))

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Suppressed third-party leaks are not worth a report of their own on standard error, which
# the process checks hold to one line.
test-asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/lsan-third-party.supp:print_suppressions=0
test-asan: deps
	$(call tested,$(ASAN_DIR),-DCMAKE_BUILD_TYPE=Debug $(STRICT) -DZEMBRAT_SANITIZE=ON \
		-DZEMBRAT_BENCHMARKS=OFF)

# Our methods' instructions per line, counted under callgrind, held to the stored baselines:
# the window's three and the lab's runs and wu; more than 2% more on any fails.
# `make count-baseline` stores new counts on purpose.
COUNTS = tests/baselines/instruction-counts.json
LAB_COUNTS = tests/baselines/lab-instruction-counts.json
COUNT_RUN = $(BUILD_DIR)/src/zembrat-report --counter instructions --format json --quiet
# The lab's guard counts the one gentle segment its baseline was stored with.
COUNT_LAB = $(BUILD_DIR)/src/zembrat-report sweep --counter instructions --primitives runs,wu \
	--workload gentle --format json --quiet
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

# A Debian package of everything `cmake --install` installs from the Release tree (the tests and
# microbenchmarks install nothing), left in that tree's folder.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The README's picture: the real window under Xvfb after one run of each method.
screenshot: build
	@scripts/window-check.sh $(BUILD_DIR)/src/zembrat docs/screenshot.png

format:
	@git ls-files '*.h' '*.cpp' '*.js' '*.mjs' ':!third_party' | xargs clang-format -i

format-check:
	@git ls-files '*.h' '*.cpp' '*.js' '*.mjs' ':!third_party' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_DIR) $(CLANG_DIR) $(SOFT_DIR) $(AARCH64_DIR)
