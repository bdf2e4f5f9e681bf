# Front door: make test (everything CI runs), make demo, make win, make win64,
# make native, make bench, make screenshots, make fuzz [FUZZ_SECONDS=N].
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
JOBS ?= $(shell nproc)
export JOBS

.PHONY: all deps native win win32 win64 win-default test test-native test-win demo bench screenshots fuzz clean

all: native win win64

deps:
	@bash scripts/install-deps.sh

native: deps
	@cmake -S . -B $(BUILD)/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

# The 32-bit programs, as the suite ships them.
win: deps
	@cmake -S . -B $(BUILD)/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/i686-w64-mingw32.cmake >/dev/null
	@cmake --build $(BUILD)/win -j $(JOBS)
win32: win

# The same programs, tools and tests for 64-bit Windows.
win64: deps
	@cmake -S . -B $(BUILD)/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/x86_64-w64-mingw32.cmake >/dev/null
	@cmake --build $(BUILD)/win64 -j $(JOBS)

# The build that runs here for the demo, screenshots and benchmarks:
# PRAVIK_WINE_ARCH's, else the 32-bit one where this machine executes it,
# else the 64-bit one.
win-default: deps
	@$(MAKE) --no-print-directory $$(. scripts/wine-env.sh && echo "$$PRAVIK_WINE_ARCH")

test-native: native
	@cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

# Both Windows builds are always built; their tests run for each
# architecture this machine executes (scripts/test-win.sh says which).
test-win: win win64
	@bash scripts/test-win.sh

test: test-native test-win

demo: win-default
	@bash scripts/demo.sh

# The panel (both languages), its printer dialog's pages and the form
# gallery under Xvfb, into build/demo and build/screenshots.
screenshots: win-default
	@DEMO_LOCALE=zh_CN.UTF-8 bash scripts/demo.sh
	@DEMO_LOCALE=en_US.UTF-8 bash scripts/demo.sh
	@bash demo/printer_config_screenshots.sh
	@bash demo/edit_paper_screenshots.sh
	@bash ui/gallery/screenshots.sh

bench: native win-default
	@bash scripts/bench.sh

# libFuzzer targets (clang, ASan and UBSan) in their own tree, each run for
# FUZZ_SECONDS from its seed corpus; any finding fails. make test replays the
# corpora with the native tree instead.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAVIK_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_all
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD)
