# make run | make test | make bench | make fuzz
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

PREFIX     ?= $(HOME)/.local/opt/tavolk

.PHONY: deps configure build run test bench fuzz install clean

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tavolk

test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLK_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLK_FUZZ=ON -DTAVOLK_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target tavolk_fuzzers
	@for f in build-fuzz/tests/fuzz/*_fuzz; do echo "== $$f"; $$f -max_total_time=$${FUZZ_SECONDS:-60} -rss_limit_mb=1024 || exit 1; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	tools/install-desktop-entry.sh $(PREFIX)

clean:
	rm -rf $(BUILD) build-fuzz
