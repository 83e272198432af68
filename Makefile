# make run   installs what is missing, builds and starts Ликозор
# make test  installs what is missing, builds and runs every test
# make bench builds in build-bench (leaving build alone) and compares the program with a bare
#            Qt program under Xvfb, with a print scheduler of its own
BUILD ?= build
BENCH_BUILD ?= build-bench
BENCH_DISPLAY ?= 95
BENCH_FLAGS ?=
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup configure build run test format bench install clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
		echo "No display found: Ликозор is a desktop program and needs a graphical session (DISPLAY is not set)."; \
		exit 1; \
	fi
	@$(BUILD)/likozor

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

bench: setup
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BENCH_BUILD) --target likozor likozor_bench likozor_bare likozor_firstpaint
	@tests/print/cups-harness.sh python3 bench/run.py --build $(BENCH_BUILD) \
		--display $(BENCH_DISPLAY) --output $(BENCH_BUILD)/bench-results.md $(BENCH_FLAGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD)
