# make run   - install what is missing, build the programs, stage build/run and start Pintavo in it, with the
#              development server in the background unless something listens on 127.0.0.1:21000
#              (OFFLINE=1: no server; UPDATES=1: the server offers updates)
# make server - the development server on 127.0.0.1:21000 in the foreground (Ctrl+C stops it)
# make test  - install what is missing, check the formatting and the layering of includes and links,
#              build (the generators of tools/ too) and run every test
# make format - format every C and C++ source with the project's .clang-format
# make asan-test - the sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
#              $(ASAN_BUILD): every unit test, and every fuzz target over its seeds and regressions
# make fuzz  - fuzz each target for FUZZ_SECONDS (FUZZ_TARGETS picks some: make fuzz FUZZ_TARGETS="gif jpeg")
BUILD ?= build
JOBS  ?= $(shell nproc)
ASAN_BUILD   ?= build-asan
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= $(patsubst fuzz/fuzz_%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))

.PHONY: all deps configure build programs format format-check layers run server test bench clean asan-configure asan-build asan-test fuzz

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What make run stages and starts, and nothing else (no tests, no benchmarks).
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# Every C and C++ source follows .clang-format (scripts/check-format.py).
format-check: deps
	python3 scripts/check-format.py

format: deps
	python3 scripts/check-format.py --fix

# Includes and links point only down the floors of the code (scripts/check-layers.py).
layers:
	python3 scripts/check-layers.py

run: programs
	OFFLINE=$(OFFLINE) UPDATES=$(UPDATES) bash scripts/run.sh $(BUILD)

server: configure
	cmake --build $(BUILD) -j $(JOBS) --target pintavo-devserver
	$(BUILD)/bin/pintavo-devserver --samples data/Samples --updates $(BUILD)/devserver/updates --state $(BUILD)/devserver/state $(SERVER_ARGS)

test: format-check layers build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# -O1 keeps the sanitizer build quick to run and its reports readable; no benchmarks there.
$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
	  -DPINTAVO_SANITIZE=ON -DPINTAVO_FUZZ=ON -DPINTAVO_BENCH=OFF

asan-configure: deps $(ASAN_BUILD)/build.ninja

asan-build: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS)

asan-test: asan-build
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 ctest --output-on-failure -j $(JOBS) --timeout 900

# New inputs go to $(ASAN_BUILD)/fuzzing/corpus/<name> (the seeds in fuzz/corpus stay as they are);
# a crash is saved in $(ASAN_BUILD)/fuzzing/findings/<name>/ and stops that target with a failure.
fuzz: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@status=0; for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(ASAN_BUILD)/fuzzing/corpus/$$t $(ASAN_BUILD)/fuzzing/findings/$$t; \
	  dirs="$(ASAN_BUILD)/fuzzing/corpus/$$t fuzz/corpus/$$t"; \
	  [ -d fuzz/regressions/$$t ] && dirs="$$dirs fuzz/regressions/$$t"; \
	  $(ASAN_BUILD)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -print_final_stats=1 \
	    -artifact_prefix=$(ASAN_BUILD)/fuzzing/findings/$$t/ $$dirs 2>$(ASAN_BUILD)/fuzzing/$$t.log \
	    || { status=1; echo "fuzz_$$t found a fault: $(ASAN_BUILD)/fuzzing/$$t.log"; tail -n 40 $(ASAN_BUILD)/fuzzing/$$t.log; }; \
	  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+.*DONE" $(ASAN_BUILD)/fuzzing/$$t.log || true; \
	done; exit $$status

clean:
	rm -rf $(BUILD)
