# Zentaly: `make run` starts the application, `make test` builds and runs every test.
# Both install what the build needs first (tools/setup.sh).

BUILD       ?= build
RUN_BUILD   ?= build-run
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(ZT_CI),)
CMAKE_FLAGS += -DZT_CI=ON
# The sanitized build compiles with clang: under AddressSanitizer and
# UndefinedBehaviorSanitizer it builds the libraries in well under two thirds
# of GCC's time, which keeps a two-core CI inside its budget. A folder keeps
# the compiler it was first configured with.
ifeq ($(origin CC),default)
export CC := clang
endif
ifeq ($(origin CXX),default)
export CXX := clang++
endif
else
# Stated each time, so a folder once configured for CI (sanitized) is not kept so.
CMAKE_FLAGS += -DZT_CI=OFF
endif

.PHONY: all setup configure build test run bench fuzz soak clean format

all: build

setup:
	@tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE soak

# The program runs from an optimised build of its own (the tests keep theirs),
# built whole: `cmake --install build-run` installs the companions with it.
# With a display it starts on a copy of the sample map (kept in the build
# folder, so the repository's sample is never written); without one it paints
# the window offscreen into a PNG and says where.
SAMPLE      := $(RUN_BUILD)/Sample.ztdx
RUN_PNG     := $(abspath $(RUN_BUILD))/zentaly-window.png

run: setup
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS)
	@[ -f $(SAMPLE) ] || cp resources/samples/Sample.ztdx $(SAMPLE)
	@if [ "$$(id -u)" = 0 ]; then echo "Running as root: the web engine's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX=1)."; fi; \
	 if [ "$$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	 if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then exec $(RUN_BUILD)/zentaly $(SAMPLE); \
	 else echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): painting the window offscreen."; \
	   QT_QPA_PLATFORM=offscreen $(RUN_BUILD)/zentaly --render-to $(RUN_PNG) $(SAMPLE) \
	   && echo "The window is in $(RUN_PNG)"; fi

# The web bench draws its pages on a virtual X display (Xvfb) when there is
# one to start, as a desktop would; the others run offscreen.
bench: setup
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT_BENCH=ON -DZT_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do \
	   [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	   if [ "$$(basename $$b)" = bench_webhost ]; then \
	     if command -v xvfb-run >/dev/null 2>&1; then QT_QPA_PLATFORM=xcb xvfb-run -a "$$b" || exit 1; \
	     else echo "xvfb-run is not installed: the web bench runs offscreen."; "$$b" || exit 1; fi; \
	   else "$$b" || exit 1; fi; \
	 done

fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	   [ -f "$$f" ] && [ -x "$$f" ] || continue; name=$$(basename $$f); \
	   mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	   seeds=fuzz/corpus/$${name#fuzz_}; [ -d $$seeds ] || seeds=""; \
	   dict=fuzz/$${name#fuzz_}.dict; if [ -f $$dict ]; then dict=-dict=$$dict; else dict=""; fi; \
	   opts=fuzz/$${name#fuzz_}.options; if [ -f $$opts ]; then opts=$$(cat $$opts); else opts=""; fi; \
	   echo "== $$name for $(FUZZ_SECONDS) s"; \
	   mkdir -p $(FUZZ_BUILD)/artifacts; LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $$dict $$opts $(FUZZ_BUILD)/corpus/$$name $$seeds || exit 1; \
	 done

# Random walks over the whole program under the sanitizers (the CI build's
# flags, in build-ci), one after another until SOAK_SECONDS have passed:
# each prints its seed, which replays it (ZT_SOAK_SEED=<seed>), and the steps
# it took (a round is the long walk and a short fresh one).
SOAK_SECONDS ?= 600
soak: setup
	@cmake -S . -B build-ci -G Ninja -DZT_CI=ON >/dev/null
	@cmake --build build-ci -j $(JOBS) --target test_soak
	@end=$$(( $$(date +%s) + $(SOAK_SECONDS) )); walks=0; \
	 while [ $$(date +%s) -lt $$end ]; do \
	   (cd build-ci && ctest -L soak --output-on-failure) || exit 1; \
	   grep -h "^Soak walk with seed .* took" build-ci/Testing/Temporary/LastTest.log; \
	   walks=$$((walks + $$(grep -c "^Soak walk with seed .* took" build-ci/Testing/Temporary/LastTest.log))); \
	 done; echo "$$walks walks ended without a report"

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
