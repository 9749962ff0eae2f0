# Dotloom: the two commands a new machine needs are `make run` and `make test`.
JOBS ?= 2
PREFIX ?= /usr/local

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
	@build/release/bin/dotloom --help
	@echo
	@echo "The command is build/release/bin/dotloom; try 'dotloom palette show dl16'."
	@echo "  make test   runs every test"
	@echo "  make bench  prints the speed figures"

install: deps release
	cmake --install build/release --prefix $(PREFIX)

clean:
	rm -rf build
