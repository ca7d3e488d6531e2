# For those who have make; run.sh and test.sh do the same on a machine without it.
# make run  - installs what is missing, builds and starts Orvan from build/bin
# make test - installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test bench clean

setup:
	@sh scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The display is checked before anything is installed or built.
run:
	@BUILD=$(BUILD) sh run.sh

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/benchmarks/engine_bench
	$(BUILD)/benchmarks/recalculo_bench
	$(BUILD)/benchmarks/cartao_bench

clean:
	rm -rf $(BUILD)
