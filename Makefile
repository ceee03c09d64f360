# The two commands of the README: `make play` and `make test`; and `make install PREFIX=...`.
# For reliability (docs/fuzzing.md): `make sanitize`, `make check` and `make fuzz SECONDS=N`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
SECONDS ?= 60

.PHONY: play test build bootstrap bench install clean sanitize check fuzz

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUN_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@cd $(BUILD)/play && ../zun

test: build
	@scripts/run-tests $(BUILD) $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@scripts/with-display $(BUILD)/bench/zunbench

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer (no benchmarks).
sanitize: bootstrap
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUN_SANITIZE=ON \
	  -DZUN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@scripts/run-sanitized-tests $(BUILD)-asan $(JOBS)

# The player under valgrind on the bundled show for a few frames.
check: build
	@scripts/valgrind-player $(BUILD)

# Every fuzz target for SECONDS seconds from seeds the writers make (needs clang).
fuzz: build
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZUN_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	@rm -rf $(BUILD)-fuzz/seeds
	@$(BUILD)/fuzz/fuzz_seeds $(BUILD)/show $(BUILD)-fuzz/seeds
	@scripts/run-fuzz $(BUILD)-fuzz $(BUILD)-fuzz/seeds $(SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
