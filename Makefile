# make run: install what is missing, configure, build and start the program.
# make test: the same, then run every test with CTest (headless, screen tests under Xvfb).
# make sanitize: make test in build-sanitize, built with AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CTEST_ARGS ?=
CMAKE_ARGS ?=
BENCH_SUMMARY = $(abspath $(BUILD_DIR)-bench/bench/summary.txt)
# The start-up bench opens windows: without a display the benches run under Xvfb, as the screen tests do.
BENCH_DISPLAY = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

# A sanitizer's report fails the test that ran into it; the suppressions name noise of the system's
# libraries only. The import worker inherits these settings from the test that starts it.
SANITIZE_DIR ?= build-sanitize
SANITIZER_DIR = $(abspath cmake/sanitizer)
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
  LSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(SANITIZER_DIR)/ubsan.supp

.PHONY: all deps configure build run test sanitize bench clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/velmorandix

test: build
	@if [ -z "$$DISPLAY" ]; then \
	  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) $(CTEST_ARGS); \
	else \
	  ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) $(CTEST_ARGS); \
	fi

# The screen tests load Mesa's driver, which the system unloads at exit: its few small blocks are
# then reported as leaks from an unknown module that no suppression can name. Those tests run with
# leak detection off; every other finding of the sanitizers still fails them.
sanitize:
	$(MAKE) build BUILD_DIR=$(SANITIZE_DIR) CMAKE_ARGS=-DVX_SANITIZE=ON
	$(SANITIZER_ENV) $(MAKE) test BUILD_DIR=$(SANITIZE_DIR) CTEST_ARGS="-LE screen $(CTEST_ARGS)"
	$(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=0:check_initialization_order=1 \
	  $(MAKE) test BUILD_DIR=$(SANITIZE_DIR) CTEST_ARGS="-L screen $(CTEST_ARGS)"

bench:
	./scripts/install-deps.sh
	./scripts/install-bench-deps.sh
	cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=ON
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	@rm -f $(BENCH_SUMMARY)
	@for b in $(BUILD_DIR)-bench/bench/*_bench; do [ -x "$$b" ] && VX_BENCH_SUMMARY=$(BENCH_SUMMARY) $(BENCH_DISPLAY) "$$b"; done; true
	@echo; echo "Summary: every ratio of this run, ours / peer (below 1: ours is faster)"
	@printf '%-16s %-40s %-34s %7s  %-8s %s\n' bench ours peer ratio goal met
	@cat $(BENCH_SUMMARY) 2>/dev/null; true

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(SANITIZE_DIR)
