# Dotloom: the two commands a new machine needs are `make run` and `make test`.
JOBS ?= 2
PREFIX ?= /usr/local
PORT ?= 8000

# Rebuilds (and CI's fresh clones on a machine that built before) reuse compiled objects
# through ccache when it is there; paths are taken relative to the checkout.
ifneq ($(shell command -v ccache),)
export CMAKE_C_COMPILER_LAUNCHER ?= ccache
export CMAKE_CXX_COMPILER_LAUNCHER ?= ccache
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
endif

.PHONY: all deps build debug release command web test bench bench-serve run install package clean fuzz fuzz-build format format-check

all: build

deps:
	@scripts/install-deps.sh

build: release

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The command alone, for `make run`: no tests or benchmarks to wait for.
command:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dotloom

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# The WebAssembly module and the page, in build/wasm/web (the page's npm GIF encoder
# comes from the install step).
web: deps
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm -j $(JOBS)

test: deps format-check debug web fuzz-build
	ctest --preset debug
	node --no-experimental-fetch build/wasm/platform/aseprite/project_file_check.js fuzz/corpus/aseprite_file/*
	cd hosts/web && npm test
	scripts/fuzz.sh --smoke

# Formatting: every tracked C++ file follows .clang-format (Debian's clang-format 14).
CLANG_FORMAT ?= clang-format-14
format:
	git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) --dry-run --Werror \
		|| { echo "Unformatted C++ above: run 'make format'."; exit 1; }

# Fuzzing: clang's libFuzzer with sanitizers, in build/fuzz. FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz-build:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

fuzz: deps fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

bench: deps release
	build/release/bench/dotloom_bench
	build/release/bench/quality/dotloom_photo_quality

# dotloom serve against nginx on loopback ports, same files, same run.
bench-serve: deps command
	bench/serve-vs-nginx.sh build/release/bin/dotloom

# Builds only what it runs: the command and the web app's two modules and page.
run: deps command web
	@echo "The command is build/release/bin/dotloom; try 'dotloom palette show dl16'."
	@echo "Open the address below in a browser to draw in the messaging app, or add"
	@echo "studio.html to it for Dotloom Studio, the full sprite editor; Ctrl-C stops the server."
	@build/release/bin/dotloom serve --root build/wasm/web --port $(PORT)

install: deps release web
	cmake --install build/release --prefix $(PREFIX)

# A Debian package of the command, its manual page and the web app, in build/release.
package: deps release web
	cmake --build --preset release --target package
	scripts/test-package.sh build/release/dotloom_*.deb

clean:
	rm -rf build
