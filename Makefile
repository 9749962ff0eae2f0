# Dotloom: the two commands a new machine needs are `make run` and `make test`.
JOBS ?= 2

.PHONY: all deps build debug release test bench run install clean

all: build

deps:
	@scripts/install-deps.sh

build: release

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

test: deps debug
	ctest --preset debug

bench: deps release
	build/release/bench/dotloom_bench

run: deps release
	@echo "Dotloom is built in build/release. Hosts arrive in later versions:"
	@echo "  make test   runs every test"
	@echo "  make bench  prints the speed figures"

clean:
	rm -rf build
