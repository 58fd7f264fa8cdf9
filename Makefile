# Two commands do all the set-up: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Extra cmake options, e.g. CMAKE_FLAGS=-DVELMORA_WERROR=ON (as CI builds).
CMAKE_FLAGS ?=
# Parallel tests; CI runs twice as many as there are cores, so a test that depends on timing fails there.
TEST_JOBS ?= $(JOBS)

.PHONY: deps configure build run test bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/program/Fendra

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

bench: build
	@cmake --build $(BUILD) --target velmora_bench -j $(JOBS)
	@$(BUILD)/bench/velmora_bench --benchmark_out=bench/results.json --benchmark_out_format=json

clean:
	@rm -rf $(BUILD)
