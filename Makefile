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

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ "$$QT_QPA_PLATFORM" != "offscreen" ]; then \
		echo "Orvan needs a graphical display (DISPLAY is not set)."; exit 1; fi
	cd $(BUILD)/bin && ./Orvan

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/benchmarks/engine_bench
	$(BUILD)/benchmarks/recalculo_bench
	$(BUILD)/benchmarks/cartao_bench

clean:
	rm -rf $(BUILD)
