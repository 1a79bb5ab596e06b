BUILD ?= build
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= $(BUILD)-asan
# The program alone, without the tests, the fuzzer and the benchmarks: for
# make run and make install; make deb builds the same program with Debian's
# flags in its own folder.
PROGRAM_BUILD ?= $(BUILD)-program
DEB_BUILD ?= $(BUILD)-deb
PROGRAM_ONLY = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALENDRIX_TESTS=OFF -DKALENDRIX_BENCH=OFF -DKALENDRIX_FUZZ=OFF
JOBS ?= $(shell nproc)
# How long `make fuzz` runs the data-file fuzzer.
FUZZ_SECONDS ?= 300
# Where make install puts the files (DESTDIR, when set, is put in front of
# every path, for staging).
PREFIX ?= /usr/local

# Extra arguments of bench/whole_process.py for make bench (--load 8, --runs 501 ...).
BENCH_ARGS ?=

.PHONY: all hooks deps build program run test fuzz install uninstall deb bench clean

all: build

deps: hooks
	scripts/install-deps test

# The commit-msg hook of scripts/git-hooks, in a git checkout; elsewhere
# (a source tarball) nothing.
hooks:
	@if git rev-parse --git-dir >/dev/null 2>&1; then git config core.hooksPath scripts/git-hooks; fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# Installs nothing: its packages come from `scripts/install-deps run`.
program:
	cmake -S . -B $(PROGRAM_BUILD) $(PROGRAM_ONLY)
	cmake --build $(PROGRAM_BUILD) -j$(JOBS)

run:
	scripts/install-deps run
	$(MAKE) program
	$(PROGRAM_BUILD)/kalendrix

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKALENDRIX_SANITIZE=ON -DKALENDRIX_BENCH=OFF -DKALENDRIX_FUZZ=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target unit_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j$(JOBS) -L unit

fuzz: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target kalendrix_fuzz
	mkdir -p $(BUILD)/fuzz/found
	$(BUILD)/fuzz/data_file_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -timeout=10 \
	  -print_final_stats=1 -dict=tests/fuzz/data_file.dict -artifact_prefix=$(BUILD)/fuzz/ \
	  $(BUILD)/fuzz/found tests/fuzz/corpus

# Needs root for a system PREFIX such as the default; PREFIX=$$HOME/.local
# does not. It installs no package: the build needs the run set.
install: program
	DESTDIR='$(DESTDIR)' cmake -DBUILD='$(PROGRAM_BUILD)' -DPREFIX='$(PREFIX)' -P cmake/Install.cmake

# Removes the files that the last make install put in place (under its
# DESTDIR), and the folders it made once they are empty; nothing else.
uninstall:
	cmake -DMANIFEST=$(PROGRAM_BUILD)/installed-files.txt \
	  -DFOLDERS=$(PROGRAM_BUILD)/installed-folders.txt -P cmake/Uninstall.cmake

# The package, in $(DEB_BUILD), built with Debian's own compiler and linker
# flags (its hardening among them). dpkg-buildflags, and dpkg-shlibdeps,
# which works out the Depends, come with build-essential.
deb:
	scripts/install-deps run
	cmake -S . -B $(DEB_BUILD) $(PROGRAM_ONLY) \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_BUILD) -j$(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

# Every speed figure of bench/RESULTS.md and docs/hacking.md from one run: the
# program the package installs against the one make run builds, side by
# side, with the machine's load, and against the floor program (the bench
# build's). The test set has strace, remind and valgrind.
bench: deps
	$(MAKE) program deb
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target check_floor check_floor_shared save_floor
	# Whether the ordered functions of the runs without a terminal are all in
	# cmake/script_paths.ld; the figures are taken either way.
	-python3 bench/order_script_paths.py $(PROGRAM_BUILD) --check
	rm -rf $(DEB_BUILD)/unpacked
	dpkg-deb -x $(DEB_BUILD)/kalendrix_*.deb $(DEB_BUILD)/unpacked
	python3 bench/whole_process.py $(DEB_BUILD)/unpacked/usr/bin/kalendrix --name package \
	  --baseline $(PROGRAM_BUILD)/kalendrix --baseline-name source \
	  --floor $(BUILD)/bench/check_floor $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PROGRAM_BUILD) $(DEB_BUILD)
