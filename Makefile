# The two commands of the README: `make play` and `make test`; and `make install PREFIX=...`.
BUILD  ?= build
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: play test build bootstrap bench install clean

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

clean:
	rm -rf $(BUILD)
