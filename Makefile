# make run   installs what is missing, builds the program (not the tests) and starts Ликозор
# make test  installs what is missing, builds and runs every test, in this build and again in a
#            Debug build with AddressSanitizer, UBSan and LeakSanitizer (build-asan)
# WERROR=ON  makes every compiler warning an error (CI sets it)
# make bench builds in build-bench (leaving build alone) and compares the program with a bare
#            Qt program under Xvfb, with a print scheduler of its own
# make fuzz  runs the fuzz target over the sheet's wording for a bounded time
BUILD ?= build
WERROR ?= OFF
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIKOZOR_WERROR=$(WERROR)
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
BENCH_DISPLAY ?= 95
BENCH_FLAGS ?=
# Assertions live, -O1 to keep the instrumented tests quick; warnings are errors here always.
ASAN_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	-DLIKOZOR_SANITIZE=ON -DLIKOZOR_WERROR=ON

.PHONY: all setup configure build run test format bench install clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# The program alone and what it links, not the suites: those come with make test.
run: configure
	@cmake --build $(BUILD) --target likozor
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
		echo "No display found: Ликозор is a desktop program and needs a graphical session (DISPLAY is not set)."; \
		exit 1; \
	fi
	@$(BUILD)/likozor

# Both builds at once, then each suite in turn.
test: configure
	@cmake -S . -B $(ASAN_BUILD) -G Ninja $(ASAN_FLAGS) >/dev/null
	@cmake --build $(BUILD) & main=$$!; cmake --build $(ASAN_BUILD) & asan=$$!; \
		wait $$main; main=$$?; wait $$asan; asan=$$?; [ $$main -eq 0 ] && [ $$asan -eq 0 ]
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j$$(nproc)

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
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(BENCH_BUILD)

# The fuzz target over the sheet's wording, built with clang in a folder of its own; the
# corpus it grows stays there, the seeds in fuzz/corpus are only read.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 25

.PHONY: fuzz
fuzz: setup
	@cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD)
	@mkdir -p $(FUZZ_BUILD)/corpus
	@echo "Fuzzing the sheet's wording for $(FUZZ_SECONDS) s"
	@$(FUZZ_BUILD)/fuzz_text $(FUZZ_BUILD)/corpus fuzz/corpus -max_total_time=$(FUZZ_SECONDS) \
		-max_len=8192 -artifact_prefix=$(FUZZ_BUILD)/ 2>$(FUZZ_BUILD)/fuzz.log \
		|| { tail -n 40 $(FUZZ_BUILD)/fuzz.log; echo "fuzz: failed, the input is in $(FUZZ_BUILD)/"; exit 1; }
	@tail -n 1 $(FUZZ_BUILD)/fuzz.log

test: fuzz

# make package  builds the Debian package in its own Release folder (build/ is left alone)
PACKAGE_BUILD ?= build-package
PACKAGE_FLAGS ?=
.PHONY: package
package: setup
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" \
		-DLIKOZOR_BUILD_TESTS=OFF $(PACKAGE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) --target package
	@ls $(PACKAGE_BUILD)/likozor_*.deb
