# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: play test build bootstrap bench clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@cd $(BUILD)/play && ../zun

test: build
	@scripts/run-tests $(BUILD) $(JOBS)

bench: build
	@scripts/with-display $(BUILD)/bench/zunbench

clean:
	rm -rf $(BUILD)
