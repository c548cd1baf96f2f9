# make run | make test | make bench | make fuzz | make format | make install
# Each build folder belongs to one CMake preset (CMakePresets.json), so whichever target configures a
# folder, it holds the same options, and `make run` followed by `make test` rebuilds nothing.
JOBS       ?= $(shell nproc)
# Most tests wait on timers and sockets rather than the processor, so ctest runs more than one per core.
TEST_JOBS  ?= $(shell echo $$(( $$(nproc) * 2 )))
PREFIX     ?= $(HOME)/.local/opt/tavolk
ALL        ?=

# $(call run_tests,preset,build folder): the preset's tests, leaving out those that passed before unchanged.
run_tests = cmake -DPRESET=$(1) -DBUILD_DIR=$(2) -DJOBS=$(TEST_JOBS) -DALL=$(ALL) -P cmake/CachedTests.cmake

.PHONY: deps build run test test-release build-sanitize test-sanitize bench fuzz format format-check clang install clean

deps:
	@tools/install-deps.sh

build/build.ninja: CMakePresets.json | deps
	cmake --preset default
	touch $@
build-asan/build.ninja: CMakePresets.json | deps
	cmake --preset asan
	touch $@
build-clang/build.ninja: CMakePresets.json | deps
	cmake --preset ci
	touch $@
build-fuzz/build.ninja: CMakePresets.json | deps
	cmake --preset fuzz
	touch $@

build: deps build/build.ninja
	cmake --build --preset default -j $(JOBS)

run: build
	build/tavolk

# The release build's tests, and every test again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the sanitizers' options come from ctest). Formatting is checked first,
# since it costs nothing. The sanitizer build compiles while the release build compiles and runs its tests,
# each printed whole when it is done: neither needs the other, and each leaves the processor idle at times
# (configuring, linking, tests that wait). The sanitizer tests come last, alone: most of them keep the
# processor busy, so beside the release tests both took longer than one after the other.
# A test that passed before with the same program, command and inputs is not run again (cmake/CachedTests.cmake
# says how that is decided); ALL=1 runs every test.
test: format-check
	@$(MAKE) --no-print-directory --output-sync=target -j2 test-release build-sanitize
	@$(call run_tests,asan,build-asan)

test-release: build
	@$(call run_tests,default,build)

# The sanitizer build holds the tests and what they run (its build preset names tavolk_tests), not the game
# or the tools.
build-sanitize: deps build-asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

test-sanitize: build-sanitize
	@$(call run_tests,asan,build-asan)

# The release build under clang, the benchmarks included: its warnings as errors.
clang: deps build-clang/build.ninja
	cmake --build --preset ci -j $(JOBS)

# The benchmarks are not part of the default build; this builds them in the same folder, then runs each.
bench: build
	cmake --build --preset default --target tavolk_benches -j $(JOBS)
	@for b in build/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# New inputs go to build-fuzz/corpus/<target>; the committed seeds in tests/fuzz/corpus are only read.
fuzz: deps build-fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build-fuzz/tests/fuzz/*_fuzz; do echo "== $$f"; t=$$(basename $$f); \
	  mkdir -p build-fuzz/corpus/$$t; \
	  $$f build-fuzz/corpus/$$t tests/fuzz/corpus/$$t -max_total_time=$${FUZZ_SECONDS:-60} -rss_limit_mb=1024 \
	  || exit 1; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

install: build
	cmake --install build --prefix $(PREFIX)
	tools/install-desktop-entry.sh $(PREFIX)

clean:
	rm -rf build build-asan build-clang build-fuzz
