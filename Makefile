# Front door: make test (everything CI runs), make demo, make win, make native, make bench.
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
JOBS ?= $(shell nproc)

.PHONY: all deps native win test test-native test-win demo bench screenshots clean

all: native win

deps:
	@bash scripts/install-deps.sh

native: deps
	@cmake -S . -B $(BUILD)/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

win: deps
	@cmake -S . -B $(BUILD)/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/i686-w64-mingw32.cmake >/dev/null
	@cmake --build $(BUILD)/win -j $(JOBS)

test-native: native
	@cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

test-win: win
	@cd $(BUILD)/win && ctest --output-on-failure -j $(JOBS)

# The Windows tree's ctest runs the unit tests under Wine and the end-to-end scenarios.
test: test-native test-win

demo: win
	@bash scripts/demo.sh

# The panel (both languages), its printer dialog's pages and the form
# gallery under Xvfb, into build/demo and build/screenshots.
screenshots: win
	@DEMO_LOCALE=zh_CN.UTF-8 bash scripts/demo.sh
	@DEMO_LOCALE=en_US.UTF-8 bash scripts/demo.sh
	@bash tests/win/printer_config_screenshots.sh
	@bash tests/win/edit_paper_screenshots.sh
	@bash ui/gallery/screenshots.sh

bench: native win
	@bash scripts/bench.sh

clean:
	rm -rf $(BUILD)
