# make run   installs what is missing, builds and starts Ликозор
# make test  installs what is missing, builds and runs every test
BUILD ?= build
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

bench: build
	@$(BUILD)/bench/likozor_bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD)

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
