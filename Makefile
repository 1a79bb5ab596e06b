BUILD ?= build
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= $(BUILD)-asan
JOBS ?= $(shell nproc)
# How long `make fuzz` runs the data-file fuzzer.
FUZZ_SECONDS ?= 300

.PHONY: all deps build run test fuzz install clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/kalendrix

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

# PREFIX=/usr installs there instead of /usr/local; DESTDIR stages the files.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
