# Front door: make test (everything CI runs), make demo, make demo-wizard, make win, make win64,
# make native, make bench, make screenshots, make package, make fuzz [FUZZ_SECONDS=N].
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
JOBS ?= $(shell nproc)
export JOBS

.PHONY: all deps native native-bench win win32 win64 win-default test test-native test-win demo demo-wizard bench screenshots package fuzz clean

all: native win win64

deps:
	@bash scripts/install-deps.sh

# The portable core, its tests and tools, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any finding fails the test that met it.
native: deps
	@cmake -S . -B $(BUILD)/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAVIK_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

# The native benchmarks and the preview tool they time, without sanitizers.
native-bench: deps
	@cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAVIK_SANITIZE=OFF >/dev/null
	@cmake --build $(BUILD)/bench -j $(JOBS) --target native_bench windows_model_bench preview-render

configure-win = cmake -S . -B $(BUILD)/$(1) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/$(2)-w64-mingw32.cmake >/dev/null

# The 32-bit programs, as the suite ships them.
win: deps
	@$(call configure-win,win,i686)
	@cmake --build $(BUILD)/win -j $(JOBS)
win32: win

# The same programs, tools and tests for 64-bit Windows.
win64: deps
	@$(call configure-win,win64,x86_64)
	@cmake --build $(BUILD)/win64 -j $(JOBS)

# The folder a user would unzip, from each Windows build: the programs built
# so far, the sample driver package and the stand-ins for devcon and dpinst,
# in build/package (32-bit) and build/package64 (64-bit).
package: deps
	@$(call configure-win,win,i686)
	@cmake --build $(BUILD)/win -j $(JOBS) --target driver_package
	@$(call configure-win,win64,x86_64)
	@cmake --build $(BUILD)/win64 -j $(JOBS) --target driver_package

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

# Each test that failed once and was run again (scripts/test-win.sh) is
# listed in build/reruns.log, printed at the end whether the run passed or not,
# and the end of each failed Windows test's output (build/failures.log);
# then the time of each step (build/times.log): the install, each build, each tier.
RERUNS := $(BUILD)/reruns.log
FAILURES := $(BUILD)/failures.log
TIMES := $(BUILD)/times.log
timed = PRAVIK_TIMES=$(TIMES) bash scripts/timed.sh
test:
	@mkdir -p $(BUILD) && rm -f $(RERUNS) $(FAILURES) $(TIMES)
	@status=0; \
	  { $(timed) install $(MAKE) --no-print-directory deps && \
	    $(timed) "build native" $(MAKE) --no-print-directory native && \
	    $(timed) "native tests" bash -c 'cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)' && \
	    $(timed) "build win (32-bit)" $(MAKE) --no-print-directory win && \
	    $(timed) "build win64" $(MAKE) --no-print-directory win64 && \
	    $(timed) "Windows tests" bash scripts/test-win.sh; } || status=1; \
	  if [ -s $(RERUNS) ]; then echo "== Tests run a second time ($(RERUNS)):"; cat $(RERUNS); \
	  else echo "== No test was run a second time"; fi; \
	  if [ -s $(FAILURES) ]; then echo "== The end of each failed Windows test's output ($(FAILURES)):"; \
	    cat $(FAILURES); fi; \
	  $(timed) --summary; exit $$status

demo: win-default
	@bash scripts/demo.sh

# The install wizard from the sample package in a private network namespace,
# with two network printers and one USB printer: screenshots of both modes in
# both languages in build/screenshots.
demo-wizard: win-default
	@bash demo/portwizard_screenshots.sh

# Every window of the suite under Xvfb, in both languages, and the remover's
# console, into build/demo and build/screenshots; then the README's pictures
# in docs/. Each fails when a program it shows ends badly.
screenshots: win-default
	@DEMO_LOCALE=zh_CN.UTF-8 bash scripts/demo.sh
	@DEMO_LOCALE=en_US.UTF-8 bash scripts/demo.sh
	@bash demo/printer_config_screenshots.sh
	@bash demo/edit_paper_screenshots.sh
	@bash ui/gallery/screenshots.sh
	@bash demo/portwizard_screenshots.sh
	@bash demo/packsetup_screenshots.sh
	@bash demo/pickerbox_screenshots.sh
	@bash demo/packpurge_screenshots.sh
	@bash demo/high_contrast_screenshots.sh
	@bash scripts/docs-pictures.sh

bench: native-bench win-default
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
