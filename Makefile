# Two commands do all the set-up: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Extra cmake options, e.g. CMAKE_FLAGS=-DVELMORA_WERROR=ON (as CI builds).
CMAKE_FLAGS ?=
# The fuzzing build: clang with the fuzzer and the sanitizers, in a folder of its own (ccache when present).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CMAKE_FLAGS ?= -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Parallel tests; CI runs twice as many as there are cores, so a test that depends on timing fails there.
TEST_JOBS ?= $(JOBS)

.PHONY: deps configure build run test bench clean fuzz-build fuzz

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/program/Fendra

test: build fuzz-build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 600
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# The schema tool runs under the sanitizers while it builds; its leaks at exit do not count.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON $(FUZZ_CMAKE_FLAGS) >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, with its executions and coverage.
fuzz: fuzz-build
	@bash tests/fuzz/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@cmake --build $(BUILD) --target velmora_bench -j $(JOBS)
	@$(BUILD)/bench/velmora_bench --benchmark_out=bench/results.json --benchmark_out_format=json

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD)
