# Brickyard's front door: make run, make test, make bench.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build/release
TEST_BUILD ?= build/asan
CMAKE_FLAGS ?=

.PHONY: all run test bench fuzz deps clean format

all: $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

$(BUILD)/.configured: CMakeLists.txt
	@scripts/install-deps desktop
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@touch $@

run: all
	@scripts/run-editor $(BUILD)

test:
	@scripts/install-deps all
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRICKYARD_SANITIZE=ON -DBRICKYARD_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest -j $(JOBS) --output-on-failure

# Each fuzz target for FUZZ_SECONDS (findings fail the run), then the long soak.
FUZZ_SECONDS ?= 60
SOAK_KEYS ?= 1000000
fuzz:
	@scripts/install-deps all
	scripts/run-fuzz $(FUZZ_SECONDS)
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRICKYARD_SANITIZE=ON -DBRICKYARD_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(TEST_BUILD) -j $(JOBS) --target soak_test
	BRICKYARD_SOAK_KEYS=$(SOAK_KEYS) $(TEST_BUILD)/tests/soak_test

bench: all
	@scripts/run-bench $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
